// The promotion banners at the top of the main menu: the default banners that come with the app,
// the banner list and its images from the content server, the order of the banners (downloaded
// ones in arrival order, then the defaults) and the start of the paged carousel that shows them.
//
// Does not: attach any action to a banner, keep anything between runs, or show a message; the
// paging, dots and automatic advance are the carousel's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carousel.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class BannerManager : public Component {
  ORV_COMPONENT(BannerManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/";
  static constexpr double kRetrySeconds = 3;
  static constexpr int32_t kMaxBanners = 20;  // downloaded ones; a longer list is a server failure
  // What the downloaded banners may decode to together (each is kept while the scene lives).
  static constexpr int64_t kMaxBannerPixels = int64_t(64) << 20;

  template <class V> void Reflect(V& v) {
    v.Field("ServerURL", ServerURL);
    v.Field("BannerPHP", BannerPHP);
    v.Field("bannerPrefab", bannerPrefab);
    v.Field("bulletPrefab", bulletPrefab);
    v.Field("transBanners", transBanners);
    v.Field("transBullet", transBullet);
    v.Field("scrollSnap", scrollSnap);
    v.Field("loadingIcon", loadingIcon);
    v.Field("transScroolRect", transScroolRect);
    v.Field("texDefault", texDefault);
    v.Field("totalDefaultBanner", totalDefaultBanner);
    v.Field("doneDefault", doneDefault);
  }

  void OnSceneStart() override;

  // All of the defaults in one frame, then `doneDefault`.
  Task SetDefaultBanner();
  // Retried every 3 s of real time while the network fails; a server failure or an empty list
  // leaves the defaults alone.
  Task GetListBanneOnline();
  // One listed image; retried on its own every 3 s of real time until it arrives.
  Task GetImageOnline(std::string path, int32_t bannerPathLength, int32_t noIndex);
  // Puts the defaults behind the downloaded banners and starts the carousel.
  Task DoneDownloadImage();

  std::string ServerURL = ContentServerAddress() + kServerPath;
  std::string BannerPHP = "banner.php";
  Ref<Template> bannerPrefab;  // child 0 carries the texture image
  Ref<Template> bulletPrefab;
  Ref<Transform> transBanners;
  Ref<Transform> transBullet;
  Ref<PagedCarousel> scrollSnap;
  Ref<Object> loadingIcon;
  Ref<PanelRect> transScroolRect;
  std::vector<std::shared_ptr<Texture>> texDefault;
  int32_t totalDefaultBanner = 0;  // authored to match texDefault
  bool doneDefault = false;

 private:
  void AddBanner(std::shared_ptr<Texture> texture);
  int DownloadedCount() const;
  static std::shared_ptr<Texture> EmptyBannerImage();
  int64_t downloadedPixels_ = 0;
};

}  // namespace orv
