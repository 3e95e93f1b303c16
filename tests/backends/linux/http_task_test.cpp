// Requests inside frame tasks, with the client polled in step 1 of each frame as the app does.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/core/runtime.h"

namespace orv::test {
namespace {

// Has no behaviour of its own; it is the component that the tests start their tasks on.
class Owner : public Component {
  ORV_COMPONENT(Owner)
};
ORV_COMPONENT_FIELDS(Owner);

// The address is taken by value because the coroutine outlives the expression that starts it. The
// client and the log are pointers, so they must live until the task ends.
Task FetchText(HttpClient* http, std::string url, std::vector<std::string>* log) {
  WebRequest request = http->Get(url);
  log->push_back("sent");
  co_await request;
  log->push_back((request.Done() ? "done " : "not done ") + request.Text());
}

class HttpTaskTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    runtime.SetScene(std::make_unique<Scene>());
    // Transfers move only when the client is polled, so without this step no request would finish
    // however many frames run.
    runtime.AddFrameStep(FramePhase::Services, [this] { patient.Poll(); });
    owner = &CreateObject("owner").AddComponent<Owner>();
  }
  bool FramesUntil(const std::function<bool()>& condition) {
    // Ten seconds is well below the client's stall limit of 60, so a wait cannot succeed because
    // the stall limit ended the transfer.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < end) {
      runtime.Frame(1.f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }
  CurlHttpClient patient{{.stallSeconds = 60}};  // so that only stopping the task can end a stalled transfer
  // Declared after the client and so destroyed before it, as its frame step refers to the client.
  Runtime runtime;
  Owner* owner = nullptr;
};

TEST_F(HttpTaskTest, AwaitingTaskSleepsUntilTheRequestIsDone) {
  std::vector<std::string> log;
  TaskHandle task = StartTask(*owner, FetchText(&patient, Url(kBanner), &log));
  // The task runs up to its co_await inside StartTask, before any frame.
  EXPECT_EQ(log, std::vector<std::string>{"sent"});
  ASSERT_TRUE(FramesUntil([&] { return !task.Running(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"sent", "done a.png;b.jpg"}));
}

TEST_F(HttpTaskTest, StoppingTheTaskAbortsItsTransfer) {
  server->SetFault(kPackage, Fault::Stall());
  std::vector<std::string> log;
  TaskHandle task = StartTask(*owner, FetchText(&patient, Url(kPackage), &log));
  ASSERT_TRUE(FramesUntil([&] { return patient.ActiveTransfers() == 1; }));
  // The second log entry is written only on resuming, so a log that still holds "sent" alone shows
  // that the task never went on.
  StopTask(task);
  ASSERT_TRUE(FramesUntil([&] { return patient.ActiveTransfers() == 0; }));
  EXPECT_EQ(log, std::vector<std::string>{"sent"});
}

}  // namespace
}  // namespace orv::test
