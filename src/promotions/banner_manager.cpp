#include "promotions/banner_manager.h"

#include <utility>

#include "platform/http.h"
#include "platform/log.h"
#include "platform/text_list.h"

namespace orv {

ORV_REGISTER_COMPONENT(BannerManager);

void BannerManager::OnSceneStart() {
  transBullet->GetObject().SetActive(false);
  scrollSnap->SetEnabled(false);
  loadingIcon->SetActive(true);
  StartTask(*this, SetDefaultBanner());
  StartTask(*this, GetListBanneOnline());
}

// The 4 x 4 image a banner starts with, before anything is decoded into it.
std::shared_ptr<Texture> BannerManager::EmptyBannerImage() {
  auto texture = std::make_shared<Texture>();
  texture->width = texture->height = 4;
  texture->pixels.assign(4 * 4 * 4, 0);
  return texture;
}

int BannerManager::DownloadedCount() const { return transBanners->ChildCount() - totalDefaultBanner; }

// A banner fills the visible area of the carousel as it is now, and gets its page dot.
void BannerManager::AddBanner(std::shared_ptr<Texture> texture) {
  Object& banner = MakeInstance(*bannerPrefab, transBanners.get());
  banner.GetTransform().SetLocalScale(Vec3::One());
  if (banner.GetTransform().ChildCount() > 0)
    if (auto* image = banner.GetTransform().GetChild(0).GetObject().GetComponent<TextureImage>())
      image->texture = std::move(texture);
  if (PanelRect* rect = banner.GetPanelRect()) rect->SetSize(transScroolRect->Size());
  Object& bullet = MakeInstance(*bulletPrefab, transBullet.get());
  bullet.GetTransform().SetLocalScale(Vec3::One());
}

Task BannerManager::SetDefaultBanner() {
  for (const auto& texture : texDefault) AddBanner(texture);
  doneDefault = true;
  co_await NextFrame();
}

Task BannerManager::GetListBanneOnline() {
  co_await Until([this] { return doneDefault; });
  WebRequest request = GetHttp().Get(ServerURL + BannerPHP);
  co_await request;
  if (request.Outcome() == RequestOutcome::ServerFailure) {
    Log("Banner: the banner list failed: " + request.Error());
    StartTask(*this, DoneDownloadImage());
    co_return;
  }
  if (!request.Succeeded()) {
    Log("Banner: the banner list failed: " + request.Error() + "; asking again in 3 s");
    co_await RealSeconds(kRetrySeconds);
    StartTask(*this, GetListBanneOnline());
    co_return;
  }
  std::string body = request.Text();
  Log("Banner: list \"" + Excerpt(body) + "\"");
  std::vector<std::string> paths = SplitList(body);
  if (paths.size() > size_t(kMaxBanners)) {
    // Each banner keeps its texture for as long as the scene lives: such a list is not a usable one.
    Log("Banner: the list names " + std::to_string(paths.size()) + " banners (at most " + std::to_string(kMaxBanners) +
        "); taken as a server failure");
    StartTask(*this, DoneDownloadImage());
    co_return;
  }
  if (paths.front().empty()) {
    StartTask(*this, DoneDownloadImage());
    co_return;
  }
  // An empty path names no banner (a list ending with ";" has one): asking for it would ask the
  // server's folder itself.
  std::erase_if(paths, [](const std::string& path) { return path.empty(); });
  int32_t count = int32_t(paths.size());
  if (DownloadedCount() < count)
    for (int32_t k = 0; k < count; ++k) StartTask(*this, GetImageOnline(paths[size_t(k)], count, k));
}

Task BannerManager::GetImageOnline(std::string path, int32_t bannerPathLength, int32_t noIndex) {
  WebRequest request = GetHttp().GetTexture(ServerURL + path);
  co_await request;
  // A complete answer that does not decode counts as arrived: asking again would get the same
  // bytes and the carousel would never start. Its banner shows the empty image.
  const bool answered = request.StatusCode() >= 200 && request.StatusCode() < 300 &&
                        request.Outcome() != RequestOutcome::NetworkFailure;
  if (request.Succeeded() || answered) {
    std::shared_ptr<Texture> texture = request.Image();
    if (!texture) {
      Log("Banner: image " + std::to_string(noIndex) + " \"" + Excerpt(path) + "\" does not decode: " +
          request.Error());
      texture = EmptyBannerImage();
    } else if (downloadedPixels_ + int64_t(texture->width) * texture->height > kMaxBannerPixels) {
      // Past the set's budget it is kept no more than one that does not decode.
      Log("Banner: image " + std::to_string(noIndex) + " \"" + Excerpt(path) + "\" would take the banners past " +
          std::to_string(kMaxBannerPixels) + " pixels");
      texture = EmptyBannerImage();
    } else {
      downloadedPixels_ += int64_t(texture->width) * texture->height;
    }
    texture->name = path;  // names the banner in scripts and state dumps
    AddBanner(std::move(texture));
    if (DownloadedCount() == bannerPathLength) {
      co_await EndOfFrame();
      StartTask(*this, DoneDownloadImage());
    }
    co_return;
  }
  Log("Banner: image " + std::to_string(noIndex) + " \"" + Excerpt(path) + "\" failed: " + request.Error() +
      "; asking again in 3 s");
  co_await RealSeconds(kRetrySeconds);
  StartTask(*this, GetImageOnline(std::move(path), bannerPathLength, noIndex));
}

// The defaults were made first, so moving the first child to the end once per default leaves
// the downloaded banners in front and the defaults behind them in their own order.
Task BannerManager::DoneDownloadImage() {
  for (int32_t i = 0; i < totalDefaultBanner; ++i) {
    if (transBanners->ChildCount() > 0) transBanners->GetChild(0).SetAsLastSibling();
    co_await EndOfFrame();
  }
  loadingIcon->SetActive(false);
  if (!transBullet->GetObject().Active()) {
    transBullet->GetObject().SetActive(true);
    scrollSnap->SetEnabled(true);
    scrollSnap->Activate();
  }
  scrollSnap->Refresh();
  co_await NextFrame();
}

}  // namespace orv
