// Runs frame tasks: keeps each started task with its owner and its current wait, and resumes
// the tasks whose waits have ended at the frame loop's resume points.
#pragma once

#include <coroutine>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/frame.h"
#include "platform/scene.h"

namespace orv {

namespace detail {
struct TaskRun {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::weak_ptr<const LifeToken> ownerLife;
  std::coroutine_handle<Task::promise_type> root;
  std::coroutine_handle<Task::promise_type> leaf;  // innermost nested task, the one suspended
  WaitKind wait = WaitKind::NextFrame;
  double until = 0;
  int64_t suspendedFrame = 0;
  std::function<bool()> condition;
  uint64_t awaitedTask = 0;
  bool running = false;
  bool stopRequested = false;
};
}  // namespace detail

struct Clock {
  double time = 0;
  double realTime = 0;
  float deltaTime = 0;
  float realDeltaTime = 0;
  float timeScale = 1;
  int64_t frame = 0;
};

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();

  uint64_t Start(Component& owner, Task task);
  void Stop(uint64_t id);
  void StopAll(const Component& owner);
  bool Running(uint64_t id) const;
  size_t Count() const { return runs_.size(); }

  // Step 3 of a frame: every task whose wait (other than end of frame) has ended.
  void ResumeReady();
  // Step 5 of a frame: every task that waited for the end of this frame.
  void ResumeEndOfFrame();

  detail::TaskRun* Current() const { return current_; }
  const Clock& GetClock() const { return clock_; }

 private:
  void Resume(detail::TaskRun& run);
  void Finish(uint64_t id);
  bool Ready(const detail::TaskRun& run) const;

  const Clock& clock_;
  std::map<uint64_t, std::unique_ptr<detail::TaskRun>> runs_;
  uint64_t nextId_ = 1;
  detail::TaskRun* current_ = nullptr;
};

Scheduler& CurrentScheduler();

}  // namespace orv
