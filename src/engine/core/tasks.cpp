/*
 * Drives coroutines as frame tasks. Start moves a task's coroutine into a TaskRun held in the
 * scheduler's map and runs it at once, up to its first wait. The wait's await_suspend records in
 * that run what to wait for, and ResumeReady or ResumeEndOfFrame later resumes the run's leaf, the
 * innermost coroutine. Awaiting a nested Task moves the leaf down to it, and the nested task's end
 * moves it back up. Waits and handles reach the scheduler through CurrentScheduler().
 */
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/core/scheduler.h"

namespace orv {
namespace {
// Slack in seconds for clock comparisons: a wait until 2.0 ends at 1.9999995 instead of one frame
// later.
constexpr double kTimeEpsilon = 1e-6;
}

// ---- Task ---------------------------------------------------------------------------------

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // A nested task hands control straight to the coroutine that awaited it. The leaf must move
  // first, because the parent may suspend again at once and the next Resume goes through the leaf.
  // A root task has no continuation, so control returns to Scheduler::Resume.
  if (p.continuation) {
    auto parent = std::coroutine_handle<promise_type>::from_address(p.continuation.address());
    if (p.run) p.run->leaf = parent;
    return parent;
  }
  return std::noop_coroutine();
}

// Rethrows only to learn the exception's type for the message. A failure is not passed on to an
// awaiting task: it ends the process.
void Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frame task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "frame task failed\n");
  }
  std::abort();
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<promise_type> awaiting) {
  auto& child = handle_.promise();
  child.continuation = awaiting;
  // Passing the run down lets a wait at any depth find it through its own promise. Returning the
  // child's handle starts it within the same resume.
  child.run = awaiting.promise().run;
  if (child.run) child.run->leaf = handle_;
  return handle_;
}

// ---- waits --------------------------------------------------------------------------------

void Wait::await_suspend(std::coroutine_handle<Task::promise_type> awaiting) {
  detail::TaskRun* run = awaiting.promise().run;
  assert(run && "frame tasks are started with StartTask");
  const Clock& clock = CurrentScheduler().GetClock();
  run->wait = kind;
  run->suspendedFrame = clock.frame;
  run->condition = condition;
  // The deadline is absolute: 1.5 seconds awaited at time 10 gives 11.5.
  if (kind == WaitKind::Seconds) run->until = clock.time + seconds;
  if (kind == WaitKind::RealSeconds) run->until = clock.realTime + seconds;
}

bool TaskHandle::Running() const { return id_ != 0 && CurrentScheduler().Running(id_); }

void TaskHandle::await_suspend(std::coroutine_handle<Task::promise_type> awaiting) {
  detail::TaskRun* run = awaiting.promise().run;
  assert(run && "frame tasks are started with StartTask");
  // The id is copied because the handle may be gone when the condition is tested. Ids start at 1
  // and are not reused, so a finished task or an empty handle counts as not running.
  uint64_t other = id_;
  run->wait = WaitKind::Until;
  run->suspendedFrame = CurrentScheduler().GetClock().frame;
  run->condition = [other] { return !CurrentScheduler().Running(other); };
}

TaskHandle StartTask(Component& owner, Task task) { return TaskHandle(CurrentScheduler().Start(owner, std::move(task))); }

void StopTask(TaskHandle& handle) {
  if (handle.Id() != 0) CurrentScheduler().Stop(handle.Id());
  handle = TaskHandle();
}

void StopAllTasks(Component& owner) { CurrentScheduler().StopAll(owner); }

// ---- Scheduler ----------------------------------------------------------------------------

Scheduler::~Scheduler() {
  for (auto& [id, run] : runs_) run->root.destroy();
}

uint64_t Scheduler::Start(Component& owner, Task task) {
  auto handle = task.Release();
  assert(handle && "a task is started once");
  auto run = std::make_unique<detail::TaskRun>();
  run->id = nextId_++;
  run->owner = &owner;
  run->ownerLife = owner.Life();
  run->root = handle;
  run->leaf = handle;
  handle.promise().run = run.get();
  // Resume may finish the task and free its run before Start returns, so the id is kept apart from
  // it.
  uint64_t id = run->id;
  detail::TaskRun& r = *run;
  runs_.emplace(id, std::move(run));
  Resume(r);
  return id;
}

void Scheduler::Resume(detail::TaskRun& run) {
  // Tasks can start tasks, so Resume nests, and the outer task becomes current again afterwards.
  detail::TaskRun* previous = current_;
  current_ = &run;
  run.running = true;
  run.leaf.resume();
  run.running = false;
  current_ = previous;
  // The run may be freed here, so nothing may touch it after this line.
  if (run.stopRequested || run.root.done()) Finish(run.id);
}

void Scheduler::Finish(uint64_t id) {
  auto it = runs_.find(id);
  if (it == runs_.end()) return;
  // Taken out of the map before the frame is destroyed, so destructors that run in the frame
  // already find the task gone.
  auto run = std::move(it->second);
  runs_.erase(it);
  run->root.destroy();
}

void Scheduler::Stop(uint64_t id) {
  auto it = runs_.find(id);
  if (it == runs_.end()) return;
  if (it->second->running) {
    // A task that stops itself (or its owner) ends when it next suspends.
    it->second->stopRequested = true;
    return;
  }
  Finish(id);
}

void Scheduler::StopAll(const Component& owner) {
  // Stop can erase from the map, so the ids are gathered before it is called.
  std::vector<uint64_t> ids;
  for (auto& [id, run] : runs_)
    if (run->owner == &owner) ids.push_back(id);
  for (uint64_t id : ids) Stop(id);
}

bool Scheduler::Running(uint64_t id) const {
  auto it = runs_.find(id);
  return it != runs_.end() && !it->second->stopRequested;
}

bool Scheduler::Ready(const detail::TaskRun& run) const {
  // A task suspended in frame 7 is ready in frame 8 at the earliest, so even a wait of zero
  // seconds takes a frame.
  if (run.stopRequested || run.running || run.suspendedFrame >= clock_.frame) return false;
  switch (run.wait) {
    case WaitKind::Seconds:
      return clock_.time + kTimeEpsilon >= run.until;
    case WaitKind::RealSeconds:
      return clock_.realTime + kTimeEpsilon >= run.until;
    case WaitKind::NextFrame:
      return true;
    case WaitKind::EndOfFrame:
      return false;
    case WaitKind::Until:
      return run.condition();
  }
  return false;
}

void Scheduler::ResumeReady() {
  // Resumed tasks may start or stop others, so the loop walks a copy of the ids and looks each one
  // up again. Tasks started meanwhile are not in the copy.
  std::vector<uint64_t> ids;
  for (auto& [id, run] : runs_) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = runs_.find(id);
    if (it == runs_.end()) continue;
    detail::TaskRun& run = *it->second;
    // Tested before Ready, so that a condition is not called here once its owner's life token has
    // expired.
    if (run.ownerLife.expired()) {
      Finish(id);
      continue;
    }
    if (Ready(run)) Resume(run);
  }
}

void Scheduler::ResumeEndOfFrame() {
  // Each gathered task is resumed once; one that waits for the end of frame again stays until the
  // next call.
  std::vector<uint64_t> ids;
  for (auto& [id, run] : runs_)
    if (run->wait == WaitKind::EndOfFrame && !run->running && !run->stopRequested) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = runs_.find(id);
    if (it == runs_.end() || it->second->wait != WaitKind::EndOfFrame) continue;
    Resume(*it->second);
  }
}

}  // namespace orv
