/*
 * Scores a picture by building its target model, measuring the model's face-on features, and
 * running a tracker on rendered views of the print. Feature count, coverage, distinctness and the
 * share of views found are weighted into one score, and the distinct features are also drawn as a
 * heatmap. A picture the model refuses returns early with the reason, a plain copy as heatmap and
 * the score left at 0.
 */
#include "backends/camera/target_rating.h"

#include <algorithm>
#include <cmath>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/camera/image_tracker.h"
#include "backends/camera/synthetic_view.h"

namespace orv {
namespace {

constexpr int kFullCount = 800;       // features from which the count scores in full
constexpr int kCells[2] = {8, 6};     // across, down
constexpr int kCellFeatures = 3;      // for a cell to count as covered
constexpr float kDistinctBits = 40;   // Hamming distance to the nearest other feature
constexpr float kPrintWidth = 0.2f;   // metres; the views are made for a print this wide

struct View {
  double distance, tiltX, tiltY, roll;
  ViewEffects effects;
};
const View kViews[] = {
    {0.35, 0, 0, 0, {.noise = 2}},           {0.5, -30, 0, 10, {.blur = 0.8, .noise = 2}},
    {0.5, -50, 10, 0, {.noise = 3}},         {0.45, 10, 50, -20, {.blur = 0.6, .noise = 2}},
    {0.7, -20, -20, 90, {.gain = 0.6, .noise = 3}}, {0.9, 0, 15, 180, {.blur = 1.0, .noise = 2}},
    {0.6, 35, 25, 45, {.gain = 1.3, .offset = 10, .noise = 2}}, {1.1, -25, 0, 0, {.noise = 2}},
};

}  // namespace

TargetRating RateTargetPicture(const cv::Mat& bgr, const std::string& name) {
  TargetRating r;
  cv::Mat rgba;
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  auto model = std::make_shared<TargetModel>();
  if (!TargetModel::Make(name, rgba.data, rgba.cols, rgba.rows, kPrintWidth, model.get(), &r.problem)) {
    r.heatmap = bgr.clone();
    return r;
  }
  const std::vector<cv::KeyPoint>& keys = model->keypoints;
  // The face-on descriptors come first, one row per keypoint. The rows after them come from
  // squeezed views of the same picture and would make a feature look repeated.
  cv::Mat own = model->descriptors.rowRange(0, int(keys.size()));
  r.features = int(keys.size());

  std::vector<std::vector<cv::DMatch>> nearest;
  cv::BFMatcher(cv::NORM_HAMMING).knnMatch(own, own, nearest, 2);
  std::vector<char> distinct(keys.size());
  // The set is matched against itself, so the nearest hit is normally the feature at distance 0
  // and the second is its closest other. An exact duplicate puts the second at 0 too, and neither
  // counts as distinct.
  for (const auto& m : nearest)
    if (m.size() == 2) distinct[size_t(m[0].queryIdx)] = m[1].distance >= kDistinctBits;
  r.distinct = double(std::count(distinct.begin(), distinct.end(), 1)) / double(keys.size());

  const cv::Mat& gray = model->gray;
  std::vector<int> cells(size_t(kCells[0] * kCells[1]));
  cv::Mat density = cv::Mat::zeros(gray.size(), CV_32F);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Cell index by proportion: x = 320 of 640 falls in column 4 of 0 to 7. The clamp keeps a
    // point on the far edge inside the grid.
    int cx = std::clamp(int(keys[i].pt.x * kCells[0] / float(gray.cols)), 0, kCells[0] - 1);
    int cy = std::clamp(int(keys[i].pt.y * kCells[1] / float(gray.rows)), 0, kCells[1] - 1);
    ++cells[size_t(cy * kCells[0] + cx)];
    if (distinct[i]) density.at<float>(cv::Point(keys[i].pt)) += 1;
  }
  r.spread = double(std::count_if(cells.begin(), cells.end(), [](int n) { return n >= kCellFeatures; })) /
             double(cells.size());

  cv::Mat background = MakeBackgroundPicture(3, {640, 480});
  CameraIntrinsics camera = CameraIntrinsics::FromFieldOfView(640, 480, 60);
  // Fixed seeds for background and noise let the same picture meet the same views on each call, so
  // scores can be compared.
  cv::RNG rng(5);
  for (const View& v : kViews) {
    // A new tracker for each view, so that a pose found in one cannot help the next.
    ImageTracker tracker;
    tracker.SetIntrinsics(camera);
    tracker.SetTargets({model});
    bool found = false;
    // Up to three tries, stopping at the first find; rng runs on between them, so the noise
    // differs from frame to frame.
    for (int frame = 0; frame < 3 && !found; ++frame) {
      cv::Mat view, g;
      view = RenderView(background, {{bgr, kPrintWidth, PoseFacingCamera(v.distance, v.tiltX, v.tiltY, v.roll)}}, camera,
                        v.effects, rng);
      cv::cvtColor(view, g, cv::COLOR_BGR2GRAY);
      found = !tracker.Process(g).empty();
    }
    r.viewsFound += found;
    ++r.views;
  }

  double count = std::min(1.0, double(r.features) / kFullCount);
  double found = double(r.viewsFound) / double(r.views);
  // With 400 features, spread 0.75, distinct 0.5 and 6 of 8 views found: 0.1 + 0.15 + 0.1 + 0.3 =
  // 0.65, a score of 65.
  r.score = int(std::lround(100 * (0.2 * count + 0.2 * r.spread + 0.2 * r.distinct + 0.4 * found)));

  // Spreads single-pixel counts into blobs that scale with the picture: sigma is 16 pixels at 640
  // wide.
  cv::GaussianBlur(density, density, cv::Size(), double(gray.cols) / 40);
  cv::sqrt(density, density);  // a few crowded places do not wash out the rest
  double top = 0;
  cv::minMaxLoc(density, nullptr, &top);
  cv::Mat scaled, colours, picture;
  // With no distinct feature the density is zero everywhere, and the test avoids dividing by it.
  density.convertTo(scaled, CV_8U, top > 0 ? 255 / top : 0);
  cv::applyColorMap(scaled, colours, cv::COLORMAP_JET);
  cv::cvtColor(gray, picture, cv::COLOR_GRAY2BGR);
  cv::addWeighted(picture, 0.5, colours, 0.5, 0, r.heatmap);
  return r;
}

}  // namespace orv
