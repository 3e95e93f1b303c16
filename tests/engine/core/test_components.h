// Components the engine tests use to watch hooks, references and tasks.
#pragma once

#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"

namespace orv::test {

// An inline function with a local static gives every test source the same log. It lasts for the
// whole process, so a test has to clear it before relying on its contents.
inline std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

class HookRecorder : public Component {
  ORV_COMPONENT(HookRecorder)

 public:
  // Listing the label here lets it pass to a copy, so the copy's hooks log under the same label.
  template <class V> void Reflect(V& v) { v.Field("label", label); }
  void OnCreate() override { HookLog().push_back("create " + label); }
  void OnSceneStart() override { HookLog().push_back("start " + label); }
  void OnActivated() override { HookLog().push_back("on " + label); }
  void OnDeactivated() override { HookLog().push_back("off " + label); }
  void OnDestroy() override { HookLog().push_back("destroy " + label); }
  std::string label;
};

// Puts an object reference and a component reference inside a record, to see that copying reaches
// references below the top level.
struct Link {
  Ref<Object> target;
  Ref<HookRecorder> recorder;
  template <class V> void Reflect(V& v) {
    v.Field("target", target);
    v.Field("recorder", recorder);
  }
};

class Linker : public Component {
  ORV_COMPONENT(Linker)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("self", self);
    v.Field("outside", outside);
    v.Field("links", links);
    // The handle is reflected like the other fields, while the task it refers to is started by
    // code.
    v.Field("task", task);
  }
  Ref<Object> self;
  Ref<Object> outside;
  std::vector<Link> links;
  TaskHandle task;
};

}  // namespace orv::test
