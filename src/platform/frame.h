// The frame loop's clocks and the frame tasks that every feature runs on.
//
// A frame task is a C++20 coroutine returning Task. Starting it runs its first step at once, up
// to its first wait; it then resumes on the interface thread when that wait ends:
//
//   co_await Seconds(1);        frame time (scaled)      co_await RealSeconds(3);   real time
//   co_await NextFrame();                                co_await EndOfFrame();     after rendering
//   co_await Until([&] { ... });  tested once per frame  co_await request;          a web request
//   co_await OtherTask(...);      runs nested, this one continues when it ends
//   co_await handle;              until a started task ends
//
// A task belongs to the component that started it and ends with it. Take coroutine parameters
// by value: a task keeps its own copy of its arguments.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace orv {

class Component;

// ---- clocks -------------------------------------------------------------------------------
float DeltaTime();          // duration of the last frame, scaled
float RealDeltaTime();
double Time();              // frame time since start, scaled
double RealTime();          // real time since start, not scaled
float TimeScale();
void SetTimeScale(float scale);
int64_t FrameCount();

// ---- tasks --------------------------------------------------------------------------------
namespace detail {
struct TaskRun;  // the scheduler's record of a started task
}

class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    [[noreturn]] void unhandled_exception();

    std::coroutine_handle<> continuation;  // the task that awaits this one, when nested
    detail::TaskRun* run = nullptr;
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  ~Task();

  // Awaiting a task runs it nested: its first step runs now, the awaiting task continues when
  // it ends, and stopping the outer task stops it too.
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// A started task; none by default. Copies refer to the same task.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool Running() const;
  explicit operator bool() const { return Running(); }
  friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.id_ == b.id_; }
  uint64_t Id() const { return id_; }

  // co_await handle: until that task ends (at once when it is not running).
  bool await_ready() const noexcept { return !Running(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  friend TaskHandle StartTask(Component& owner, Task task);
  explicit TaskHandle(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

TaskHandle StartTask(Component& owner, Task task);
// Stops the task and releases what it held; the handle becomes none. Nothing when not running.
void StopTask(TaskHandle& handle);
void StopAllTasks(Component& owner);

// ---- waits --------------------------------------------------------------------------------
enum class WaitKind { Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct Wait {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> awaiting);
  void await_resume() const noexcept {}
};

inline Wait Seconds(double s) { return {WaitKind::Seconds, s, {}}; }
inline Wait RealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline Wait NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline Wait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline Wait Until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace orv
