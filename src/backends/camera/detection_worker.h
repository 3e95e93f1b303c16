// Detection on a thread of its own, so that the interface thread never waits for it: it takes
// the newest frame handed to it while idle, and its findings wait, tagged with their frame's
// number, until the tracker takes them.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backends/camera/target_detector.h"

namespace orv {

struct DetectionJob {
  long frame = 0;
  cv::Mat gray;  // owned by the job
  cv::Matx33d cameraMatrix;
  std::vector<std::shared_ptr<const TargetModel>> targets;
  std::vector<DetectionRequest> wanted;
};

struct DetectionResult {
  long frame = 0;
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
  std::optional<DetectionResult> Take();
  // Blocks until the job handed over last is done (deterministic runs and benchmarks).
  void Wait();

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::optional<DetectionJob> job_;
  std::optional<DetectionResult> result_;
  bool stop_ = false;
  TargetDetector detector_;  // used by the worker thread only
  std::thread thread_;
};

}  // namespace orv
