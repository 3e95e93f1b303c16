// orvanta-ar-clip target SEED OUT.jpg          a textured picture to print or to stand in for a
//                                               printed target (640 x 480, PNG or JPEG by name)
// orvanta-ar-clip clip TARGET WIDTH OUT [FOV]   a 6-second clip at 30 fps of the picture TARGET,
//                                               printed WIDTH metres wide, lying on a table before
//                                               a camera with FOV degrees across (default 60):
//   0-1 s no target; 1-2 s it slides in from the left; 2-4 s it is held 0.5 m ahead, turning a
//   little; 4-5 s it slides out to the right; 5-6 s no target.
// OUT is a video (.avi, Motion JPEG) or, ending in "/", a folder of PNG frames.
// orvanta-ar-clip rate PICTURE [--heatmap OUT.png]
//                                               how well PICTURE will track once printed, 0 to
//                                               100, with what makes the score; the heatmap
//                                               shows where its distinct features lie.
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "backends/camera/synthetic_view.h"
#include "backends/camera/target_rating.h"
#include "tool_command_line.h"

namespace {

constexpr int kRate = 30;
constexpr int kFrames = 6 * kRate;
constexpr double kDistance = 0.5;
constexpr double kTableTilt = -35;  // the top edge leans away from the camera

// Across the view in metres: out of sight at the left, to the centre, held, out at the right.
double Across(int frame) {
  double t = double(frame) / kRate;
  if (t < 2) return -0.6 + 0.6 * std::max(0.0, t - 1);
  if (t < 4) return 0;
  return 0.6 * (t - 4);
}

int Clip(const std::string& targetPath, double width, const std::string& out, double fov) {
  cv::Mat picture = cv::imread(targetPath, cv::IMREAD_COLOR);
  if (picture.empty()) {
    std::fprintf(stderr, "orvanta-ar-clip: %s: not a readable image\n", targetPath.c_str());
    return 1;
  }
  orv::CameraIntrinsics camera = orv::CameraIntrinsics::FromFieldOfView(640, 480, float(fov));
  cv::Mat background = orv::MakeBackgroundPicture(11, {640, 480});
  bool folder = out.ends_with('/');
  cv::VideoWriter video;
  if (folder) {
    std::filesystem::create_directories(out);
  } else if (!video.open(out, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kRate, {640, 480})) {
    std::fprintf(stderr, "orvanta-ar-clip: %s: cannot write a Motion JPEG video\n", out.c_str());
    return 1;
  }
  cv::RNG rng(7);
  for (int i = 0; i < kFrames; ++i) {
    double t = double(i) / kRate;
    std::vector<orv::PlacedTarget> targets;
    double x = Across(i);
    if (std::abs(x) < 0.59)
      targets.push_back({picture, float(width),
                         orv::PoseFacingCamera(kDistance, kTableTilt + 5 * std::sin(t * 2), 8 * std::sin(t * 1.3), 0,
                                               {x, 0.03})});
    cv::Mat frame = orv::RenderView(background, targets, camera, {.blur = 0.6, .noise = 2}, rng);
    if (folder) {
      char name[32];
      std::snprintf(name, sizeof name, "frame%03d.png", i);
      if (!cv::imwrite(out + name, frame)) {
        std::fprintf(stderr, "orvanta-ar-clip: %s%s: cannot write\n", out.c_str(), name);
        return 1;
      }
    } else {
      video.write(frame);
    }
  }
  std::printf("%s: %d frames at %d fps\n", out.c_str(), kFrames, kRate);
  return 0;
}

int Rate(const std::string& path, const std::string& heatmap) {
  cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
  if (picture.empty()) {
    std::fprintf(stderr, "orvanta-ar-clip: %s: not a readable image\n", path.c_str());
    return 1;
  }
  orv::TargetRating r = orv::RateTargetPicture(picture, std::filesystem::path(path).filename().string());
  std::printf("%s: %d / 100\n", path.c_str(), r.score);
  if (!r.problem.empty())
    std::printf("  %s\n", r.problem.c_str());
  else
    std::printf("  %d features, %.0f %% of the picture covered, %.0f %% distinct, found in %d of %d generated views\n",
                r.features, 100 * r.spread, 100 * r.distinct, r.viewsFound, r.views);
  if (!heatmap.empty() && !cv::imwrite(heatmap, r.heatmap)) {
    std::fprintf(stderr, "orvanta-ar-clip: %s: cannot write\n", heatmap.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Makes AR image targets and camera clips of them for trying the AR view without a camera.",
               "orvanta-ar-clip");
  orv::tools::AddVersion(app);
  app.require_subcommand(1);
  int seed = 0;
  std::string picture;
  auto* target = app.add_subcommand("target", "A textured picture to print or to stand in for a printed target (640 x 480)");
  target->add_option("SEED", seed, "Picks the picture: the same seed, the same picture")->required();
  target->add_option("OUT", picture, "The picture file, PNG or JPEG by its name")->required();
  std::string clipTarget, out;
  double width = 0, fov = 60;
  auto* clip = app.add_subcommand("clip", "A 6-second clip at 30 fps of a printed picture lying on a table before a camera");
  clip->add_option("TARGET", clipTarget, "The picture that is printed")->required()->check(CLI::ExistingFile);
  clip->add_option("WIDTH", width, "The printed width in metres")->required()->check(CLI::PositiveNumber);
  clip->add_option("OUT", out, "A video (.avi, Motion JPEG) or, ending in \"/\", a folder of PNG frames")->required();
  clip->add_option("FOV", fov, "The camera's field of view across, in degrees")
      ->check(CLI::Range(1.0, 179.0).description("more than 1 and less than 179"))
      ->capture_default_str();
  std::string rated, heatmap;
  auto* rate = app.add_subcommand("rate", "How well a picture will track once printed: a score from 0 to 100 and what makes it");
  rate->add_option("PICTURE", rated, "The picture to rate")->required()->check(CLI::ExistingFile);
  rate->add_option("--heatmap", heatmap, "Writes the picture coloured where its distinct features lie (PNG)");
  if (auto exit = orv::tools::ParseCommandLine(app, argc, argv)) return *exit;
  if (*clip) return Clip(clipTarget, width, out, fov);
  if (*rate) return Rate(rated, heatmap);
  if (!cv::imwrite(picture, orv::MakeTargetPicture(seed), {cv::IMWRITE_JPEG_QUALITY, 92})) {
    std::fprintf(stderr, "orvanta-ar-clip: %s: cannot write\n", picture.c_str());
    return 1;
  }
  return 0;
}
