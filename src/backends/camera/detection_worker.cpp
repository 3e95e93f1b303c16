/*
 * Runs one detection at a time on a thread of its own and keeps its findings current until they
 * are collected. Submit fills job_, Detect searches without the lock while AddFrame queues what
 * follows, and CarryForward then moves the findings through that queue until Take collects them.
 * The mutex guards the job, the queue, placed_ and the flags; carried_ and at_ belong to the
 * worker thread and are used unlocked.
 */
#include "backends/camera/detection_worker.h"

#include <sys/resource.h>
#include <unistd.h>

#include "backends/camera/planar_fit.h"

namespace orv {
namespace {
constexpr int kNiceness = 10;
constexpr size_t kMaxFrames = 12;  // a detection further behind than this is dropped
}  // namespace

// The thread starts in the initializer list and uses the other members at once, so thread_ has to
// stay the last one declared.
DetectionWorker::DetectionWorker() : thread_([this] { Run(); }) {}

DetectionWorker::~DetectionWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // A detection under way is finished first; Run looks at stop_ only between steps.
  thread_.join();
}

bool DetectionWorker::Busy() const {
  std::lock_guard lock(mutex_);
  return job_.has_value() || carrying_;
}

void DetectionWorker::Submit(DetectionJob job) {
  {
    std::lock_guard lock(mutex_);
    if (job_ || carrying_) return;  // one job at a time: the caller asks Busy first
    newest_ = job.frame.number;
    frames_.clear();
    placed_.reset();
    forgotten_ = false;
    job_ = std::move(job);
  }
  wake_.notify_all();
}

void DetectionWorker::AddFrame(const FlowFrame& frame) {
  {
    std::lock_guard lock(mutex_);
    if (!job_ && !carrying_) return;
    newest_ = frame.number;
    frames_.push_back(frame);
    if (frames_.size() > kMaxFrames) frames_.pop_front();  // leaves a gap: the findings are dropped
  }
  wake_.notify_all();
}

std::optional<DetectionResult> DetectionWorker::Take(long frame) {
  std::lock_guard lock(mutex_);
  if (job_ || !placed_) return std::nullopt;
  // Forgotten findings still come back as an empty result, so the caller learns the job is over
  // and the worker becomes free.
  if (forgotten_) placed_->found.clear();
  if (placed_->frame != frame && !placed_->found.empty()) return std::nullopt;  // still carrying
  carrying_ = false;
  frames_.clear();
  return std::exchange(placed_, std::nullopt);
}

void DetectionWorker::Forget() {
  std::lock_guard lock(mutex_);
  forgotten_ = true;
  frames_.clear();
}

void DetectionWorker::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] {
    // Done means no job is left and the findings are taken, sit in the newest frame, or are empty
    // or forgotten, in which case there is nothing left to carry.
    return !job_ && (!carrying_ || (placed_ && (placed_->frame == newest_ || placed_->found.empty() || forgotten_)));
  });
}

void DetectionWorker::Run() {
  // Below the interface thread: when the cores are busy, frames come first.
  setpriority(PRIO_PROCESS, pid_t(gettid()), kNiceness);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || job_ || (carrying_ && !frames_.empty()); });
    if (stop_) return;
    if (job_)
      Detect(lock);
    else
      CarryForward(lock);
    done_.notify_all();
  }
}

void DetectionWorker::Detect(std::unique_lock<std::mutex>& lock) {
  // Read without the lock below: Submit refuses a new job while this one is set, so the reference
  // stays valid.
  const DetectionJob& job = *job_;  // stays until this thread clears it
  lock.unlock();
  cameraMatrix_ = job.cameraMatrix;
  frameSize_ = job.gray.size();
  at_ = job.frame;
  detector_.SetCamera(job.cameraMatrix);
  detector_.SetTargets(job.targets);
  carried_ = {.frame = job.frame.number, .wanted = job.wanted, .found = detector_.Detect(job.gray, job.wanted)};
  lock.lock();
  placed_ = carried_;
  carrying_ = true;
  job_.reset();
}

// One frame further; the pose is fitted again only in the newest frame there is.
void DetectionWorker::CarryForward(std::unique_lock<std::mutex>& lock) {
  FlowFrame next = std::move(frames_.front());
  frames_.pop_front();
  bool newest = frames_.empty();
  lock.unlock();
  // Flow needs consecutive frames. With the findings in frame 7 and frame 8 dropped from a full
  // queue, frame 9 arrives next and the findings are discarded.
  if (next.number != at_.number + 1) carried_.found.clear();
  for (size_t i = 0; i < carried_.found.size();) {
    PlanarFit& fit = carried_.found[i].fit;
    FlowPoints(at_, next, frameSize_, fit.pixels, fit.place);
    PlanarFit moved;
    bool kept = fit.pixels.size() >= size_t(kMinTrackPoints) &&
                (!newest || FitPlanarTarget(*carried_.found[i].model, fit.place, fit.pixels, cameraMatrix_, frameSize_,
                                            &fit, &moved));
    if (!kept) {
      carried_.found.erase(carried_.found.begin() + long(i));
      continue;
    }
    if (newest) fit = std::move(moved);
    ++i;
  }
  at_ = std::move(next);
  carried_.frame = at_.number;
  lock.lock();
  // Take may have collected the findings while the lock was released; carrying_ is then false, and
  // storing these would leave a stale result.
  if (carrying_ && newest) placed_ = carried_;
}

}  // namespace orv
