// The scene side of image tracking: the listener that the AR kit reports to. It hands each
// report to the live image targets of that image name and remembers what is tracked, so that
// a target made while its image is in view starts shown. One per run, in its context
// (app_context.h), which connects the installed AR kit to it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ar.h"

namespace orv {

class ImageTargetRegistry : public ImageTrackingListener {
 public:
  void Add(ImageTarget& target);
  void Remove(ImageTarget& target);
  // The pose of a tracked image (none when it was reported without one); false when not tracked.
  bool Tracked(std::string_view image, std::optional<Pose>& pose) const;

  void OnImageFound(std::string_view image, std::optional<Pose> pose) override;
  void OnImageLost(std::string_view image) override;
  std::vector<ReferenceImage> ReferenceImages() const override;
  void OnTrackingStopped() override;

 private:
  std::vector<Ref<ImageTarget>> TargetsOf(std::string_view image) const;
  std::vector<Ref<ImageTarget>> All() const;

  std::vector<ImageTarget*> targets_;
  std::map<std::string, std::optional<Pose>, std::less<>> tracked_;
};

}  // namespace orv
