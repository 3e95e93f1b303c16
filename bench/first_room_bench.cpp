// The wait a buyer sees after "Yes": a freshly published tour of three rooms (six 4096 x 2048
// JPEG halves, as the packer stores them) downloaded from a plain loopback server by the sample
// development's app, headless on a phone's 1080 x 1920 screen with every frame drawn offscreen
// (as --render draws them, at the fixed frame time of a headless run), from the confirmation
// of the download question to the end of the first frame that shows the tour's first room: the
// free-space check, the download with its check against the published index, the package
// check and load, then the tap on the main menu's tour entry the moment "... virtual tour
// completed" shows (the tour counts as loaded then) and that frame (finished with glFinish). Against the plain libraries doing the same work in the same run: the curl
// command-line tool downloading the same file from the same server, libjpeg-turbo decoding the
// six pictures from memory on one thread each, and a minimal GL program uploading the first
// room's two pictures with mipmaps and drawing the sphere once. Rounds alternate; prints both
// medians, the app's steps, their ratio and the target; exits 1 above it.
#include <stdlib.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/content_publish.h"
#include "bench_scenes.h"
#include "content/virtual_tour_dlc_manager.h"
#include "curl_command.h"
#include "engine/scene_file/scene_file.h"
#include "host/headless_services.h"
#include "minimal_sphere.h"
#include "offscreen_stage.h"
#include "platform/math.h"
#include "sendfile_server.h"
#include "tour/tour_sphere.h"
#include "tour/virtual_tour_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using orv::bench::Fail;

constexpr int kWidth = 1080, kHeight = 1920, kRounds = 7, kTour = 4;
constexpr int kPictureWidth = 4096, kPictureHeight = 2048, kRooms = 3;
constexpr float kFrame = 1.f / 60;
constexpr double kTarget = 1.2;
constexpr const char* kBundle = "TowerCPenthouse";  // tour 4 of the sample catalogue

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string PictureFile(int room, int half) {
  return "room" + std::to_string(room) + "_tex" + std::to_string(half) + ".jpg";
}

// The sample tour's own source with its pictures replaced by full-size ones, published as the
// publisher does (package and index) under `root`. Returns the pictures in room order.
std::vector<std::string> PublishTour(const fs::path& root) {
  fs::path source = root / "source";
  fs::copy(fs::path(ORVANTA_SOURCE_DIR) / "sample/packages/VirtualTour" / kBundle, source);
  std::vector<std::string> pictures;
  for (int room = 0; room < kRooms; ++room)
    for (int half = 1; half <= 2; ++half) {
      pictures.push_back(orv::bench::PanoramaJpeg(kPictureWidth, kPictureHeight, room * 13 + half));
      std::ofstream(source / PictureFile(room, half), std::ios::binary) << pictures.back();
    }
  fs::path folder = root / "served/OrvantaSelu/VirtualTour";
  fs::create_directories(folder);
  orv::PackageIndex written;
  orv::PackageReport report = orv::PackForPlatforms(source.string(), (folder / kBundle).string(),
                                                    {orv::PackageContent::Tour, kBundle}, written, ".andro");
  if (!report.problems.empty()) Fail(report.problems.front());
  if (std::string problem = orv::RecordInPackageIndex(folder.string(), written); !problem.empty()) Fail(problem);
  return pictures;
}

template <class T>
T* Find(orv::Scene& scene) {
  for (orv::Component* c : scene.LiveComponents())
    if (auto* found = dynamic_cast<T*>(c)) return found;
  Fail("the sample scene has no such controller");
}

struct AppRound {
  double downloaded = 0, told = 0, shown = 0, ready = 0;  // ms after the confirmation
  orv::Mat4 mvp;                                        // of the frame that showed the room
};

AppRound AppFirstRoom(const std::string& server, const fs::path& dataDir, orv::SceneRenderer& renderer,
                      orv::RenderTarget& target) {
  fs::create_directories(dataDir);
  orv::HeadlessServices services({.dataDir = dataDir.string()});
  orv::Runtime runtime;
  services.AttachTo(runtime);
  runtime.Context().settings.contentServerAddress = server;
  runtime.SetScreenSize({float(kWidth), float(kHeight)});
  runtime.SetScene(orv::LoadSceneManifest(std::string(ORVANTA_SOURCE_DIR) + "/sample/main/scenes.json",
                                          orv::PlaceholderAssets()));
  runtime.AddFrameStep(orv::FramePhase::Drawing, [&] {
    renderer.Render(runtime, target.Framebuffer(), kWidth, kHeight);
    glFlush();
  });
  for (int i = 0; i < 10; ++i) runtime.Frame(kFrame);
  auto& tours = *Find<orv::VirtualTourManager>(runtime.GetScene());
  auto& dlc = *Find<orv::VirtualTourDlcManager>(runtime.GetScene());
  tours.ButtonStartVirtualTour();  // asks to download tour 4
  runtime.Frame(kFrame);
  glFinish();

  AppRound round;
  auto start = Clock::now();
  dlc.ButtonYesDownloadBundleLayout();
  // The buyer taps the tour entry as soon as the app says the download is complete: the tour is
  // loaded then, though its package is still settling and its other rooms may still be decoding.
  const std::string completed = "Download " + tours.Tour(kTour).VirtualTourName + " virtual tour completed";
  while (!(dlc.panelNotification->Active() && dlc.txtNotification->text == completed)) {
    runtime.Frame(kFrame);
    if (round.downloaded == 0 && !dlc.Downloading(kTour)) round.downloaded = Milliseconds(Clock::now() - start);
    if (Clock::now() - start > std::chrono::seconds(60)) Fail("the download did not complete within a minute");
  }
  round.told = Milliseconds(Clock::now() - start);
  tours.ButtonStartVirtualTour();
  runtime.Frame(kFrame);
  glFinish();
  round.shown = Milliseconds(Clock::now() - start);
  auto& button = tours.Tour(kTour).listButtonLayout.at(0);
  while (!(button.objButtonDelete && button.objButtonDelete->Active())) runtime.Frame(kFrame);
  round.ready = Milliseconds(Clock::now() - start);

  const auto& room = tours.Tour(kTour).listRoom.at(0);
  if (!tours.VirtualTourSystem->Active() || tours.targetNoVirtual != kTour || !room.texRoom[0] ||
      tours.listMaterialSphere.at(0)->GetTexture("dayTexture") != room.texRoom[0])
    Fail("the frame after the tap does not show the tour's first room");
  const orv::Transform& eye = tours.cameraVirtualTour->GetTransform();
  const orv::Transform& ball = tours.objVirtualSphere->GetTransform();
  round.mvp = orv::Mat4::Perspective(tours.cameraVirtualTour->fieldOfView, float(kWidth) / kHeight,
                                     tours.cameraVirtualTour->nearClip, tours.cameraVirtualTour->farClip) *
              orv::Mat4::View(eye.Position(), eye.Rotation()) *
              orv::Mat4::Trs(ball.Position(), ball.Rotation(), ball.WorldScale());
  return round;
}

std::shared_ptr<orv::Texture> Decode(const std::string& jpeg) {
  tjhandle tj = tjInitDecompress();
  auto bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
  int w = 0, h = 0, sub = 0, space = 0;
  auto texture = std::make_shared<orv::Texture>();
  if (tjDecompressHeader3(tj, bytes, jpeg.size(), &w, &h, &sub, &space) == 0) {
    texture->pixels.resize(size_t(w) * size_t(h) * 4);
    if (tjDecompress2(tj, bytes, jpeg.size(), texture->pixels.data(), w, 0, h, TJPF_RGBA, 0) == 0) {
      texture->width = w;
      texture->height = h;
    }
  }
  tjDestroy(tj);
  return texture;
}

// `minimal` is made before, as the app's renderer is: its program and buffers are not counted.
double PlainFirstRoom(const std::string& url, const fs::path& file, const std::vector<std::string>& pictures,
                      orv::bench::MinimalSphere& minimal, const orv::Mat4& mvp, GLuint framebuffer) {
  double transfer = orv::bench::CurlDownload(url, file);
  if (transfer < 0) Fail("curl could not download " + url);
  auto start = Clock::now();
  std::vector<std::shared_ptr<orv::Texture>> decoded(pictures.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < pictures.size(); ++i) threads.emplace_back([&, i] { decoded[i] = Decode(pictures[i]); });
  for (auto& t : threads) t.join();
  for (auto& t : decoded)
    if (t->width != kPictureWidth) Fail("libjpeg-turbo could not decode a picture");
  minimal.Upload({decoded[0], decoded[1]});
  minimal.Draw(framebuffer, kWidth, kHeight, mvp);
  glFinish();
  std::error_code ec;
  fs::remove(file, ec);
  return transfer * 1000 + Milliseconds(Clock::now() - start);
}

}  // namespace

int main() {
  auto context = orv::bench::OpenOffscreenContext();
  std::string folder = (fs::temp_directory_path() / "orvanta-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) Fail("cannot create a temporary folder");
  std::vector<std::string> pictures = PublishTour(folder);
  orv::bench::SendfileServer server((fs::path(folder) / "served").string());
  if (!server.Start()) Fail("no loopback port for the server");
  std::string url = server.BaseAddress() + "/OrvantaSelu/VirtualTour/" + kBundle + ".andro";
  uint64_t packageBytes = fs::file_size(fs::path(folder) / "served/OrvantaSelu/VirtualTour" / (std::string(kBundle) + ".andro"));

  std::string error;
  auto renderer = orv::SceneRenderer::Create(&error);
  if (!renderer) Fail(error);
  orv::RenderTarget target(kWidth, kHeight);
  orv::bench::MinimalSphere minimal(*orv::MakeTourSphere(), {});
  std::vector<double> app, plain, downloaded, told, tapFrame, ready;
  for (int r = 0; r < kRounds; ++r) {
    AppRound round = AppFirstRoom(server.BaseAddress(), fs::path(folder) / ("app" + std::to_string(r)), *renderer, target);
    app.push_back(round.shown);
    downloaded.push_back(round.downloaded);
    told.push_back(round.told);
    tapFrame.push_back(round.shown - round.told);
    ready.push_back(round.ready);
    plain.push_back(PlainFirstRoom(url, fs::path(folder) / "plain.andro", pictures, minimal, round.mvp,
                                   target.Framebuffer()));
  }
  std::error_code ec;
  fs::remove_all(folder, ec);

  double a = orv::bench::Median(app), p = orv::bench::Median(plain);
  std::printf("%s\n", context->Description().c_str());
  std::printf("first room after \"Yes\": tour of %d rooms, %d JPEGs of %dx%d, package %.1f MB, screen %dx%d, "
              "median of %d, %u cores\n",
              kRooms, 2 * kRooms, kPictureWidth, kPictureHeight, double(packageBytes) / (1 << 20), kWidth, kHeight,
              kRounds, std::thread::hardware_concurrency());
  std::printf("app: downloaded and checked %.1f ms, \"completed\" shown %.1f ms, the frame after the tap %.1f ms, "
              "first room drawn %.1f ms, all rooms settled and the buttons ready %.1f ms\n",
              orv::bench::Median(downloaded), orv::bench::Median(told), orv::bench::Median(tapFrame), a,
              orv::bench::Median(ready));
  std::printf("first room after \"Yes\" app %.1f ms  curl + parallel tjDecompress2 + upload and one draw %.1f ms  "
              "ratio %.3f (target %.2f)\n",
              a, p, a / p, kTarget);
  return a / p <= kTarget ? 0 : 1;
}
