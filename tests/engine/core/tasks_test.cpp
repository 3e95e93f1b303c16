/*
 * Checks where in a frame each kind of wait resumes a task, how tasks wait for one another, and
 * what stops them. Frame steps, drawing and the tasks all write to one Trace with the frame number
 * in front, so an expected list fixes both the frame and the order within it. Within a frame,
 * component steps come first, then resumed tasks, then drawing, then the end-of-frame waits. Time
 * moves only when a test calls Frames.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/test_components.h"

namespace orv {
namespace {

// Records what happened in which frame: "F<frame> <event>".
class Trace : public Component {
  ORV_COMPONENT(Trace)

 public:
  void OnFrame() override { Add("step"); }
  // The frame number is read when the event happens; before the first frame it is 0.
  void Add(const std::string& what) { events.push_back("F" + std::to_string(FrameCount()) + " " + what); }
  std::vector<std::string> events;
};
ORV_COMPONENT_FIELDS(Trace);

class TasksTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime.SetScene(std::make_unique<Scene>());
    trace = &CreateObject("trace").AddComponent<Trace>();
    runtime.AddFrameStep(FramePhase::Drawing, [this] { trace->Add("render"); });
  }
  void Frames(int n) {
    // A quarter second is exact in binary, so waits of 0.5 and 1 s end on a definite frame with no
    // rounding drift.
    for (int i = 0; i < n; ++i) runtime.Frame(0.25f);
  }
  std::vector<std::string> Events(const std::string& filterOut = "") {
    std::vector<std::string> out;
    for (auto& e : trace->events)
      if (filterOut.empty() || e.find(filterOut) == std::string::npos) out.push_back(e);
    return out;
  }
  // Keeps only what tasks wrote, by searching the text: a task event containing "step" or "render"
  // would be dropped as well.
  std::vector<std::string> Resumptions() {
    std::vector<std::string> out;
    for (auto& e : trace->events)
      if (e.find("step") == std::string::npos && e.find("render") == std::string::npos) out.push_back(e);
    return out;
  }
  Runtime runtime;
  Trace* trace = nullptr;
};

// The coroutine keeps the reference, not a copy, so the Trace must live as long as the task.
// Starting it with that same Trace as owner ensures this, since a task ends with its owner.
Task Steps(Trace& t) {
  t.Add("first");
  co_await NextFrame();
  t.Add("next");
  co_await EndOfFrame();
  t.Add("end of frame");
  // This wait begins at the end of frame 1, and two frames of 0.25 s bring it to frame 3.
  co_await Seconds(0.5);
  t.Add("after 0.5s");
}

TEST_F(TasksTest, FirstStepRunsAtOnceThenEachWaitResumesInItsPlace) {
  TaskHandle h = StartTask(*trace, Steps(*trace));
  EXPECT_EQ(Events(), (std::vector<std::string>{"F0 first"}));
  Frames(4);
  // Started between frames 0 and 1, at the time of frame 0.
  EXPECT_EQ(Events(), (std::vector<std::string>{"F0 first", "F1 step", "F1 next", "F1 render", "F1 end of frame", "F2 step",
                                                "F2 render", "F3 step", "F3 after 0.5s", "F3 render", "F4 step",
                                                "F4 render"}));
  EXPECT_FALSE(h.Running());
}

// Waits on real time alone; WaitScaled below is its counterpart on scaled time.
Task WaitBoth(Trace& t, double s) {
  co_await RealSeconds(s);
  t.Add("real");
}

Task WaitScaled(Trace& t, double s) {
  co_await Seconds(s);
  t.Add("scaled");
}

TEST_F(TasksTest, FrameTimeIsScaledAndRealTimeIsNot) {
  // Each frame now adds 0.125 s of scaled time.
  SetTimeScale(0.5f);
  StartTask(*trace, WaitBoth(*trace, 1.0));
  StartTask(*trace, WaitScaled(*trace, 1.0));
  Frames(12);
  // 0.25 s frames: real time reaches 1 s after four frames, scaled time after eight.
  EXPECT_EQ(Resumptions(), (std::vector<std::string>{"F4 real", "F8 scaled"}));
}

Task Child(Trace& t) {
  t.Add("child begins");
  co_await NextFrame();
  t.Add("child ends");
}

// The child starts inside the await without losing a frame, and the parent goes on in the same
// frame in which the child ends. The flag is read through the pointer at every test, so it must
// outlive the wait.
Task Parent(Trace& t, bool* flag) {
  co_await Child(t);
  t.Add("parent goes on");
  co_await Until([flag] { return *flag; });
  t.Add("condition held");
}

TEST_F(TasksTest, AwaitingATaskRunsItNestedAndUntilIsTestedEachFrame) {
  bool flag = false;
  StartTask(*trace, Parent(*trace, &flag));
  Frames(3);
  flag = true;
  Frames(1);
  EXPECT_EQ(Events("render"), (std::vector<std::string>{"F0 child begins", "F1 step", "F1 child ends", "F1 parent goes on",
                                                        "F2 step", "F3 step", "F4 step", "F4 condition held"}));
}

// The handle is taken by value and so lives in the coroutine itself, whatever becomes of the
// caller's copy.
Task Waiter(Trace& t, TaskHandle other) {
  co_await other;
  t.Add("other ended");
}

Task Sleeper(Trace& t) {
  co_await Seconds(0.5);
  t.Add("sleeper done");
}

TEST_F(TasksTest, AwaitingAHandleWaitsUntilThatTaskEnds) {
  TaskHandle sleeper = StartTask(*trace, Sleeper(*trace));
  StartTask(*trace, Waiter(*trace, sleeper));
  Frames(4);
  // The waiter goes on in frame 2, the very frame in which the sleeper ends.
  EXPECT_EQ(Events("render"), (std::vector<std::string>{"F1 step", "F2 step", "F2 sleeper done", "F2 other ended",
                                                        "F3 step", "F4 step"}));
}

Task Counter(int* count) {
  for (;;) {
    ++*count;
    co_await NextFrame();
  }
}

// Takes a pointer because the handle exists only once StartTask has returned, while the first step
// runs inside that call. The opening wait puts off reading *self until it has been assigned.
Task StopsItself(TaskHandle* self, int* count) {
  co_await NextFrame();
  ++*count;
  StopTask(*self);
  co_await NextFrame();
  ++*count;  // never reached
}

TEST_F(TasksTest, StoppingThroughAHandleAndByTheOwnersEnd) {
  int count = 0;
  TaskHandle h = StartTask(*trace, Counter(&count));
  Frames(2);
  // One count from the first step at the start, then one for each of the two frames.
  EXPECT_EQ(count, 3);
  StopTask(h);
  EXPECT_FALSE(h.Running());
  Frames(2);
  EXPECT_EQ(count, 3);

  int selfCount = 0;
  TaskHandle self;
  self = StartTask(*trace, StopsItself(&self, &selfCount));
  Frames(4);
  EXPECT_EQ(selfCount, 1);
  EXPECT_FALSE(self.Running());

  Object& owner = CreateObject("owner");
  auto& ownerComponent = owner.AddComponent<Trace>();
  int owned = 0;
  TaskHandle ownedHandle = StartTask(ownerComponent, Counter(&owned));
  // The task had only its first step, so the count stays at 1 although two more frames follow.
  Destroy(owner);
  EXPECT_FALSE(ownedHandle.Running());
  Frames(2);
  EXPECT_EQ(owned, 1);
}

}  // namespace
}  // namespace orv
