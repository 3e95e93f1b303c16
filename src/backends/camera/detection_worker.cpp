#include "backends/camera/detection_worker.h"

#include <sys/resource.h>
#include <unistd.h>

namespace orv {
namespace {
constexpr int kNiceness = 10;
}  // namespace

DetectionWorker::DetectionWorker() : thread_([this] { Run(); }) {}

DetectionWorker::~DetectionWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool DetectionWorker::Busy() const {
  std::lock_guard lock(mutex_);
  return job_.has_value() || result_.has_value();
}

void DetectionWorker::Submit(DetectionJob job) {
  {
    std::lock_guard lock(mutex_);
    if (job_ || result_) return;  // one job at a time: the caller asks Busy first
    job_ = std::move(job);
  }
  wake_.notify_all();
}

std::optional<DetectionResult> DetectionWorker::Take() {
  std::lock_guard lock(mutex_);
  if (job_) return std::nullopt;  // still working
  return std::exchange(result_, std::nullopt);
}

void DetectionWorker::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !job_; });
}

void DetectionWorker::Run() {
  // Below the interface thread: when the cores are busy, frames come first.
  setpriority(PRIO_PROCESS, pid_t(gettid()), kNiceness);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || job_; });
    if (stop_) return;
    const DetectionJob& job = *job_;  // stays until this thread clears it
    lock.unlock();
    detector_.SetCamera(job.cameraMatrix);
    detector_.SetTargets(job.targets);
    DetectionResult result{.frame = job.frame, .wanted = job.wanted, .found = detector_.Detect(job.gray, job.wanted)};
    lock.lock();
    result_ = std::move(result);
    job_.reset();
    done_.notify_all();
  }
}

}  // namespace orv
