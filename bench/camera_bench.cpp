// The camera AR tracker at 640 x 480 on one core (OpenCV's own threads off), on clips made from a
// sample target picture under known poses (noise, blur and lighting changes):
// - per-frame cost while the target is tracked by optical flow, on frames that also detect, and
//   while searching an empty view; with one target and with the sample's six in the database;
// - against the plain library doing detection on every frame (ORB, brute-force matching with the
//   ratio test, RANSAC homography, PnP), the same work without tracking;
// - the sample's six targets with detection on the worker thread, at 640 x 480 and 1280 x 720 on
//   a busy background (other pictures): what detection costs the worker found from nothing and
//   searching, and what the interface thread spends per frame while one print is tracked, frames
//   coming at 30 a second; its target is at most 2 ms on every frame, in the thread's own CPU
//   time (wall time is printed too: on a loaded machine it also holds waits for a core);
// - pose error over a table of poses; whether a target covering 10 % of the frame is found; how
//   many frames it takes to find the target again after half a second of occlusion.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backends/camera/image_tracker.h"
#include "backends/camera/synthetic_view.h"

namespace orv {
namespace {

using Clock = std::chrono::steady_clock;

// The same intrinsics render the views, set up the tracker and feed the plain library's PnP, so an
// error in a pose does not come from mismatched cameras.
const CameraIntrinsics kCamera = CameraIntrinsics::FromFieldOfView(640, 480, 60);
// Width of the print in metres. The models and the rendered views must share it, since a wrong
// width would scale every distance.
constexpr float kWidth = 0.2f;
// The clips show only type36. The other five are there to enlarge the database.
const char* const kTargets[] = {"type36", "type45", "type54", "type72", "type90", "type120"};

cv::Mat LoadTarget(const std::string& name) {
  std::string path = std::string(ORVANTA_SOURCE_DIR) + "/sample/main/showunit/targets/" + name + ".jpg";
  cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
  if (picture.empty()) {
    std::fprintf(stderr, "camera_bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return picture;
}

// Takes the BGR order OpenCV loads and hands the model RGBA. A picture that cannot become a target
// ends the program, so callers need not check the result.
std::shared_ptr<const TargetModel> Model(const std::string& name, const cv::Mat& bgr) {
  cv::Mat rgba;
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  auto model = std::make_shared<TargetModel>();
  std::string error;
  if (!TargetModel::Make(name, rgba.data, rgba.cols, rgba.rows, kWidth, model.get(), &error)) {
    std::fprintf(stderr, "camera_bench: %s\n", error.c_str());
    std::exit(1);
  }
  return model;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's own CPU time, without the time it waited for a core.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// An empty list gives 0, since a clip may have no frame of one kind. An even count gives the upper
// middle value: index 50 of 100.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Angle in degrees of the rotation that leads from a to b. The trace of a rotation is 1 + 2
// cos(angle), so a trace of 3 gives 0 degrees and a trace of 1 gives 90. The clamp is needed
// because rounding can push the cosine just past 1, where acos returns NaN.
double RotationError(const cv::Matx33d& a, const cv::Matx33d& b) {
  cv::Matx33d d = a.t() * b;
  return std::acos(std::clamp((d(0, 0) + d(1, 1) + d(2, 2) - 1) / 2, -1.0, 1.0)) * 180 / std::numbers::pi;
}

// The result points into the given list and is valid only as long as that list. Callers that pass
// a temporary may only test it for null within the same expression.
const TrackedTarget* Find(const std::vector<TrackedTarget>& tracked, const std::string& name) {
  for (const auto& t : tracked)
    if (t.name == name) return &t;
  return nullptr;
}

// The fixed seeds for background and noise let the clips repeat from run to run.
struct Scene {
  cv::Mat picture = LoadTarget("type36");
  cv::Mat background = MakeBackgroundPicture(21, {640, 480});
  cv::RNG rng{99};

  cv::Mat Gray(const std::vector<PlacedTarget>& targets, const ViewEffects& effects = {.blur = 0.6, .noise = 2}) {
    cv::Mat gray;
    cv::cvtColor(RenderView(background, targets, kCamera, effects, rng), gray, cv::COLOR_BGR2GRAY);
    return gray;
  }
  // Held 0.5 m ahead, lying back like a print on a table, turning and drifting a little.
  TargetPose Held(int frame) const {
    // Frames count as 30 a second. The sines have different speeds, so the axes do not turn in
    // step; the first tilt swings between -36 and -24 degrees.
    double t = frame / 30.0;
    return PoseFacingCamera(0.5, -30 + 6 * std::sin(t * 1.7), 10 * std::sin(t * 1.1), 5 * std::sin(t * 0.7),
                            {0.04 * std::sin(t * 0.9), 0.02 * std::cos(t * 1.3)});
  }
};

// Each frame's time goes into one list, by whether the tracker reported a detection on it, so the
// cheap frames do not hide the cost of the dear ones.
struct Costs {
  std::vector<double> tracking, detecting;
};

Costs TrackedClip(Scene& scene, ImageTracker& tracker, int frames) {
  std::vector<cv::Mat> clip;
  // All frames are rendered before the first is timed, which keeps rendering out of the loop being
  // measured.
  for (int i = 0; i < frames; ++i) clip.push_back(scene.Gray({{scene.picture, kWidth, scene.Held(i)}}));
  Costs costs;
  for (const cv::Mat& gray : clip) {
    auto start = Clock::now();
    tracker.Process(gray);
    double ms = Ms(Clock::now() - start);
    (tracker.LastFrame().detected ? costs.detecting : costs.tracking).push_back(ms);
  }
  return costs;
}

// Times views without a target. Speed passes the tracker that TrackedClip has just used, so the
// clip begins at the moment the target leaves the view.
std::vector<double> SearchingClip(Scene& scene, ImageTracker& tracker, int frames) {
  std::vector<cv::Mat> clip;
  for (int i = 0; i < frames; ++i) clip.push_back(scene.Gray({}));
  std::vector<double> costs;
  for (const cv::Mat& gray : clip) {
    auto start = Clock::now();
    tracker.Process(gray);
    costs.push_back(Ms(Clock::now() - start));
  }
  return costs;
}

// The plain library's detection on every frame, with the tracker's settings.
std::vector<double> PlainDetection(Scene& scene, int frames) {
  auto orb = cv::ORB::create(1500, 1.2f, 8, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
  // The reference gets 12 pyramid levels against the frame's 8. At a step of 1.2 it reaches about
  // 7.4 times smaller (1.2 to the 11th) instead of 3.6, so a print seen small in the frame still
  // has features of like scale. This runs once, outside the timing.
  auto reference = cv::ORB::create(1500, 1.2f, 12, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
  cv::Mat referenceGray;
  cv::cvtColor(scene.picture, referenceGray, cv::COLOR_BGR2GRAY);
  std::vector<cv::KeyPoint> referenceKeys;
  cv::Mat referenceDescriptors;
  reference->detectAndCompute(referenceGray, cv::noArray(), referenceKeys, referenceDescriptors);
  cv::BFMatcher matcher(cv::NORM_HAMMING);
  cv::Mat k = (cv::Mat_<double>(3, 3) << kCamera.fx, 0, kCamera.cx, 0, kCamera.fy, kCamera.cy, 0, 0, 1);
  // Metres per pixel of the reference picture.
  double mpp = kWidth / referenceGray.cols;
  std::vector<cv::Mat> clip;
  for (int i = 0; i < frames; ++i) clip.push_back(scene.Gray({{scene.picture, kWidth, scene.Held(i)}}));
  std::vector<double> costs;
  for (const cv::Mat& gray : clip) {
    auto start = Clock::now();
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
    orb->detectAndCompute(gray, cv::noArray(), keys, descriptors);
    std::vector<std::vector<cv::DMatch>> knn;
    // The reference is the query side and the frame the train side, which decides the key list
    // each index belongs to below. Two neighbours are asked for because the ratio test compares
    // them: distances 40 and 60 pass (40 < 48), 40 and 45 do not (40 > 36). A frame with fewer
    // than two descriptors yields short lists, hence the size check.
    matcher.knnMatch(referenceDescriptors, descriptors, knn, 2);
    std::vector<cv::Point2f> from, to;
    for (const auto& m : knn)
      if (m.size() == 2 && m[0].distance < 0.8f * m[1].distance) {
        cv::Point2f p = referenceKeys[size_t(m[0].queryIdx)].pt;
        // Moves the origin to the centre of the print and scales to metres, so PnP gives the pose
        // of the centre. In a picture 1000 pixels wide, x = 750 becomes 0.05 m.
        from.emplace_back(float((p.x - referenceGray.cols / 2.0) * mpp), float((p.y - referenceGray.rows / 2.0) * mpp));
        to.push_back(keys[size_t(m[0].trainIdx)].pt);
      }
    if (from.size() >= 15) {
      std::vector<uchar> inlier;
      // Only the inlier mask is used; the pose comes from PnP on the points it keeps. The
      // threshold of 3 is in frame pixels, the unit of the second point list.
      cv::findHomography(from, to, cv::RANSAC, 3, inlier);
      std::vector<cv::Point3f> object;
      std::vector<cv::Point2f> image;
      for (size_t j = 0; j < inlier.size(); ++j)
        if (inlier[j]) {
          object.emplace_back(from[j].x, from[j].y, 0.f);
          image.push_back(to[j]);
        }
      cv::Vec3d rvec, tvec;
      // The planar solver needs at least four points, all in one plane, which the zero z above
      // provides.
      if (object.size() >= 4) cv::solvePnP(object, image, k, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE);
    }
    costs.push_back(Ms(Clock::now() - start));
  }
  return costs;
}

void Speed() {
  std::printf("per-frame cost at 640 x 480, one core (ms: median / worst)\n");
  {
    // Each block has its own scene and tracker, so the six-target figures start without state from
    // the one-target run.
    Scene scene;
    ImageTracker tracker;
    tracker.SetIntrinsics(kCamera);
    tracker.SetTargets({Model("type36", scene.picture)});
    Costs costs = TrackedClip(scene, tracker, 300);
    std::vector<double> searching = SearchingClip(scene, tracker, 100);
    // Found from nothing on every frame: the whole detection path with the target in view.
    std::vector<double> finding;
    for (int i = 0; i < 60; ++i) {
      // Steps of five frames spread the 60 views over nearly ten seconds of the motion.
      cv::Mat gray = scene.Gray({{scene.picture, kWidth, scene.Held(i * 5)}});
      // Drops what the tracker knows, so the next Process has to find the target afresh. It stays
      // outside the timed span.
      tracker.Reset();
      auto start = Clock::now();
      tracker.Process(gray);
      finding.push_back(Ms(Clock::now() - start));
    }
    std::printf("  one target   found from nothing %6.2f / %6.2f (60 frames)\n", Median(finding), Max(finding));
    std::printf("  one target   tracking only %6.2f / %6.2f (%zu frames)   with detection %6.2f / %6.2f (%zu)   "
                "searching %6.2f / %6.2f\n",
                Median(costs.tracking), Max(costs.tracking), costs.tracking.size(), Median(costs.detecting),
                Max(costs.detecting), costs.detecting.size(), Median(searching), Max(searching));
    std::vector<double> plain = PlainDetection(scene, 100);
    // With no tracking-only frame the median is 0; the floor of 0.001 ms keeps the ratio finite.
    std::printf("  plain library, detection every frame %6.2f / %6.2f: tracking is %.1f x cheaper per frame\n",
                Median(plain), Max(plain), Median(plain) / std::max(Median(costs.tracking), 1e-3));
  }
  {
    Scene scene;
    ImageTracker tracker;
    tracker.SetIntrinsics(kCamera);
    std::vector<std::shared_ptr<const TargetModel>> models;
    for (const char* name : kTargets) models.push_back(Model(name, LoadTarget(name)));
    tracker.SetTargets(models);
    Costs costs = TrackedClip(scene, tracker, 150);
    std::vector<double> searching = SearchingClip(scene, tracker, 60);
    // With others not in view, every frame also looks for them (inline).
    std::printf("  six targets  one in view   %6.2f / %6.2f                  searching %6.2f / %6.2f\n",
                Median(costs.detecting), Max(costs.detecting), Median(searching), Max(searching));
  }
}

double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * share))];
}

// Other pictures all over the view, none of them a target.
cv::Mat BusyBackground(cv::Size size) {
  cv::Mat busy = MakeBackgroundPicture(5, size);
  for (int i = 0; i < 6; ++i) {
    cv::Mat picture = MakeTargetPicture(200 + i, {320, 240});
    cv::Rect at((i % 3) * size.width / 3, (i / 3) * size.height / 2, size.width / 3 - 8, size.height / 2 - 8);
    cv::resize(picture, busy(at), at.size());
  }
  return busy;
}

bool SixTargetsOnWorker(cv::Size size) {
  CameraIntrinsics camera = CameraIntrinsics::FromFieldOfView(size.width, size.height, 60);
  std::vector<std::shared_ptr<const TargetModel>> models;
  for (const char* name : kTargets) models.push_back(Model(name, LoadTarget(name)));
  cv::Mat picture = LoadTarget("type54"), background = BusyBackground(size);
  cv::RNG rng(17);
  Scene poses;
  auto gray = [&](const std::vector<PlacedTarget>& targets) {
    cv::Mat g;
    cv::cvtColor(RenderView(background, targets, camera, {.blur = 0.6, .noise = 2}, rng), g, cv::COLOR_BGR2GRAY);
    return g;
  };
  // What the worker spends: detection of all six in one frame, the print in view or not.
  ImageTracker inline_;
  inline_.SetIntrinsics(camera);
  inline_.SetTargets(models);
  std::vector<double> finding, searching;
  int found = 0;
  for (int i = 0; i < 20; ++i) {
    cv::Mat view = gray({{picture, kWidth, poses.Held(i * 7)}}), empty = gray({});
    inline_.Reset();
    auto start = Clock::now();
    found += Find(inline_.Process(view), "type54") != nullptr;
    finding.push_back(Ms(Clock::now() - start));
    inline_.Reset();
    start = Clock::now();
    inline_.Process(empty);
    searching.push_back(Ms(Clock::now() - start));
  }
  // What the interface thread spends, frames coming at 30 a second.
  std::vector<cv::Mat> clip;
  for (int i = 0; i < 150; ++i) clip.push_back(gray({{picture, kWidth, poses.Held(i)}}));
  ImageTracker tracker(DetectionMode::kWorker);
  tracker.SetIntrinsics(camera);
  tracker.SetTargets(models);
  std::vector<double> interface, cpu, withHandover, withSubmit, plain;
  int detections = 0, trackedFrames = 0;
  auto due = Clock::now();
  for (const cv::Mat& g : clip) {
    std::this_thread::sleep_until(due);
    due += std::chrono::microseconds(33333);
    auto start = Clock::now();
    double cpuStart = ThreadCpuMs();
    bool tracked = Find(tracker.Process(g), "type54");
    cpu.push_back(ThreadCpuMs() - cpuStart);
    interface.push_back(Ms(Clock::now() - start));
    const TrackerStats& stats = tracker.LastFrame();
    (stats.handedOver ? withHandover : stats.detected ? withSubmit : plain).push_back(cpu.back());
    detections += tracker.LastFrame().detected;
    trackedFrames += tracked;
  }
  bool ok = Max(cpu) <= 2;
  std::printf("  six targets %4d x %-4d busy background, detection on the worker (ms: median / worst)\n", size.width,
              size.height);
  std::printf("    worker: found from nothing %6.2f / %6.2f (found in %d of 20)   searching %6.2f / %6.2f\n",
              Median(finding), Max(finding), found, Median(searching), Max(searching));
  std::printf("    interface thread per frame, CPU %5.2f median, %5.2f p95, %5.2f worst: %s (target 2 ms every frame); "
              "wall %5.2f median, %5.2f p95, %5.2f worst; tracked in %d of %zu frames, %d detections handed to the "
              "worker\n",
              Median(cpu), Percentile(cpu, 0.95), Max(cpu), ok ? "ok" : "MISSED", Median(interface),
              Percentile(interface, 0.95), Max(interface), trackedFrames, clip.size(), detections);
  std::printf("    of which, CPU: frames handing a frame to the worker %5.2f / %5.2f (%zu), taking its findings %5.2f / "
              "%5.2f (%zu), neither %5.2f / %5.2f (%zu)\n",
              Median(withSubmit), Max(withSubmit), withSubmit.size(), Median(withHandover), Max(withHandover),
              withHandover.size(), Median(plain), Max(plain), plain.size());
  return ok;
}

// Compares found poses with the poses the views were rendered from, then tests whether a small
// target is found at all. Distances and shifts are in metres, angles in degrees.
void Accuracy() {
  struct PoseCase {
    double distance, tiltX, tiltY, roll, dx, dy;
    ViewEffects effects;
  };
  const PoseCase cases[] = {
      {0.30, 0, 0, 0, 0, 0, {.noise = 3}},
      {0.40, -30, 0, 0, 0, 0.02, {.blur = 0.8, .noise = 3}},
      {0.45, -45, 15, 0, 0.02, 0, {.gain = 0.7, .noise = 2}},
      {0.50, 20, -25, 30, -0.04, 0, {.gain = 1.2, .offset = 10, .noise = 3}},
      {0.50, -55, 0, 90, 0, 0.03, {.blur = 1.0, .noise = 3}},
      {0.55, 10, 10, 180, 0.05, -0.03, {.gain = 0.8, .blur = 0.6, .noise = 2}},
      {0.40, 35, 35, -60, 0, 0, {.noise = 4}},
      {0.35, -20, -40, 45, -0.02, 0.02, {.blur = 1.2, .noise = 2}},
  };
  Scene scene;
  std::printf("pose error, held still 10 frames (degrees, %% of distance)\n");
  double worstRotation = 0, worstPosition = 0;
  int missed = 0;
  for (const PoseCase& c : cases) {
    // A new tracker for each case, so no pose carries over from the last one.
    ImageTracker tracker;
    tracker.SetIntrinsics(kCamera);
    tracker.SetTargets({Model("type36", scene.picture)});
    TargetPose pose = PoseFacingCamera(c.distance, c.tiltX, c.tiltY, c.roll, {c.dx, c.dy});
    std::vector<TrackedTarget> tracked;
    // Only the result of the tenth frame is judged, after the tracker has had time to settle.
    for (int i = 0; i < 10; ++i) tracked = tracker.Process(scene.Gray({{scene.picture, kWidth, pose}}, c.effects));
    const TrackedTarget* seen = Find(tracked, "type36");
    if (!seen) {
      ++missed;
      std::printf("  %.2f m tilt %+4.0f %+4.0f roll %+4.0f: not found\n", c.distance, c.tiltX, c.tiltY, c.roll);
      continue;
    }
    double r = RotationError(seen->pose.rotation, pose.rotation);
    // Relative to the distance, so near and far cases compare: 5 mm off at 0.5 m is 1 %.
    double p = 100 * cv::norm(seen->pose.translation - pose.translation) / c.distance;
    worstRotation = std::max(worstRotation, r);
    worstPosition = std::max(worstPosition, p);
    std::printf("  %.2f m tilt %+4.0f %+4.0f roll %+4.0f: %5.2f deg %5.2f %%\n", c.distance, c.tiltX, c.tiltY, c.roll, r,
                p);
  }
  // The worst figures cover only the cases that were found, so read them together with the number
  // missed.
  std::printf("  worst %.2f deg, %.2f %% (%d of %zu not found)\n", worstRotation, worstPosition, missed, std::size(cases));

  // Far enough that the print covers 10 % of the frame.
  double distance = kCamera.fx * std::sqrt(kWidth * kWidth * 0.75 / (0.10 * 640 * 480));
  int found = 0;
  const double tilts[][2] = {{0, 0}, {-30, 0}, {-40, 20}, {25, -25}, {0, 45}};
  for (const auto& tilt : tilts) {
    ImageTracker tracker;
    tracker.SetIntrinsics(kCamera);
    tracker.SetTargets({Model("type36", scene.picture)});
    bool seen = false;
    for (int i = 0; i < 3 && !seen; ++i)
      seen = Find(tracker.Process(scene.Gray({{scene.picture, kWidth, PoseFacingCamera(distance, tilt[0], tilt[1])}})),
                  "type36");
    found += seen;
  }
  std::printf("covering 10 %% of the frame (%.2f m face on): found within 3 frames in %d of %zu tilts\n", distance,
              found, std::size(tilts));
}

// Each run locks on for 30 frames, hides the target for 15, then counts frames until it is
// reported again. The motion goes on behind the cover, so the target reappears in another pose
// than the one last seen.
void Occlusion() {
  Scene scene;
  std::printf("after half a second (15 frames) covered by a hand, frames until tracked again\n");
  std::vector<int> frames;
  for (int run = 0; run < 5; ++run) {
    ImageTracker tracker;
    tracker.SetIntrinsics(kCamera);
    tracker.SetTargets({Model("type36", scene.picture)});
    // Starting 40 frames apart puts the cover at a different point of the motion in each run.
    int frame = run * 40;
    for (int i = 0; i < 30; ++i, ++frame) tracker.Process(scene.Gray({{scene.picture, kWidth, scene.Held(frame)}}));
    for (int i = 0; i < 15; ++i, ++frame) {
      cv::Mat gray = scene.Gray({{scene.picture, kWidth, scene.Held(frame)}});
      // A flat grey block over the middle of the frame, where the target is held, stands in for
      // the hand.
      cv::rectangle(gray, {100, 60}, {560, 440}, cv::Scalar(150), cv::FILLED);
      tracker.Process(gray);
    }
    int until = 0;
    // Counts the misses, moving on one frame with every try, and gives up after 30.
    while (until < 30 && !Find(tracker.Process(scene.Gray({{scene.picture, kWidth, scene.Held(frame++)}})), "type36"))
      ++until;
    // One more than the misses: 1 means found on the first uncovered frame, 31 means not found in
    // the 30 tried.
    frames.push_back(until + 1);
  }
  std::printf("  ");
  for (int f : frames) std::printf("%d ", f);
  std::printf("(worst %d)\n", *std::max_element(frames.begin(), frames.end()));
}

}  // namespace
}  // namespace orv

int main() {
  cv::setNumThreads(1);
  orv::Speed();
  bool ok = orv::SixTargetsOnWorker({640, 480});
  ok = orv::SixTargetsOnWorker({1280, 720}) && ok;
  orv::Accuracy();
  orv::Occlusion();
  return ok ? 0 : 1;
}
