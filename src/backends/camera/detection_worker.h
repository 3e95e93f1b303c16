// Detection on a thread of its own, so that the interface thread never waits for it: it takes
// the newest frame handed to it while idle. While it searches, the frames that follow are handed
// to it too, and it carries its findings forward over them by optical flow, so that they wait
// placed in the newest frame it has, tagged with that frame's number, until the tracker takes
// them.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backends/camera/point_flow.h"
#include "backends/camera/target_detector.h"

namespace orv {

struct DetectionJob {
  FlowFrame frame;
  cv::Mat gray;  // owned by the job
  cv::Matx33d cameraMatrix;
  std::vector<std::shared_ptr<const TargetModel>> targets;
  std::vector<DetectionRequest> wanted;
};

struct DetectionResult {
  long frame = 0;  // the frame the findings are placed in
  std::vector<DetectionRequest> wanted;  // what was looked for
  std::vector<Detection> found;
};

class DetectionWorker {
 public:
  DetectionWorker();
  ~DetectionWorker();
  DetectionWorker(const DetectionWorker&) = delete;
  DetectionWorker& operator=(const DetectionWorker&) = delete;

  // Busy from Submit until its result is taken.
  bool Busy() const;
  void Submit(DetectionJob job);
  // Every frame after the job's, while busy.
  void AddFrame(const FlowFrame& frame);
  // The findings once placed in `frame`, or nothing found; until then they stay.
  std::optional<DetectionResult> Take(long frame);
  // What is found from now on is dropped: the frames that came did not follow on.
  void Forget();
  // Blocks until the job handed over last is done and its findings are placed in the newest
  // frame handed over (deterministic runs and benchmarks).
  void Wait();

 private:
  void Run();
  void Detect(std::unique_lock<std::mutex>& lock);
  void CarryForward(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::optional<DetectionJob> job_;
  bool stop_ = false;
  bool carrying_ = false;  // findings made and not yet taken
  bool forgotten_ = false;
  long newest_ = 0;        // the frame handed over last
  std::deque<FlowFrame> frames_;  // to carry the findings over, oldest first
  std::optional<DetectionResult> placed_;  // the findings in the newest frame carried to
  // Used by the worker thread only.
  TargetDetector detector_;
  cv::Matx33d cameraMatrix_;
  cv::Size frameSize_;
  FlowFrame at_;
  DetectionResult carried_;
  std::thread thread_;
};

}  // namespace orv
