// Handing a web address or a document to the system, and hearing how that went. The system's
// answer may take a while (a desktop opener is a program that runs until it has found a viewer);
// a frame task awaits the request while the frame loop runs on. Web addresses go to the device's
// opener (device.h); documents go to the DocumentOpener below, which the host picks for its
// platform kind.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/frame.h"

namespace orv {

enum class OpenOutcome : int32_t {
  Opened,     // the system took it
  Refused,    // not handed over: not a web address or a file of the app's own folders
  NoHandler,  // nothing on the system opens it (no opener, or none for its type)
  Failed,     // the opener or the viewer it chose reported a failure
};

// Written once by whoever answers, then `done` is set; read only after `done`.
struct OpenState {
  std::atomic<bool> done = false;
  OpenOutcome outcome = OpenOutcome::Failed;
  std::string error;

  void Finish(OpenOutcome result, std::string why = {}) {
    outcome = result;
    error = std::move(why);
    done.store(true, std::memory_order_release);
  }
};

class OpenRequest {
 public:
  OpenRequest() = default;
  explicit OpenRequest(std::shared_ptr<OpenState> state) : state_(std::move(state)) {}
  static OpenRequest Answered(OpenOutcome outcome, std::string error = {}) {
    auto state = std::make_shared<OpenState>();
    state->Finish(outcome, std::move(error));
    return OpenRequest(std::move(state));
  }

  bool Done() const { return !state_ || state_->done.load(std::memory_order_acquire); }
  // Meaningful once Done(); a request never made counts as refused.
  OpenOutcome Outcome() const { return state_ ? state_->outcome : OpenOutcome::Refused; }
  bool Opened() const { return Done() && Outcome() == OpenOutcome::Opened; }
  const std::string& Error() const {
    static const std::string none;
    return state_ ? state_->error : none;
  }

  // co_await request: the frame task sleeps until the system has answered, tested each frame.
  struct Awaiter {
    std::shared_ptr<const OpenState> state;
    bool await_ready() const noexcept { return !state || state->done.load(std::memory_order_acquire); }
    void await_suspend(std::coroutine_handle<Task::promise_type> awaiting) {
      Until([s = state] { return s->done.load(std::memory_order_acquire); }).await_suspend(awaiting);
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<OpenState> state_;
};

// Shows a document in the system's viewer for its type: a desktop or iOS hands the path or
// address to its URL opener, Android sends a view request for the file.
class DocumentOpener {
 public:
  virtual ~DocumentOpener() = default;
  // The system's version number where it decides how a file is handed over (Android's SDK
  // level), read from the system on each call; 0 on systems without one.
  virtual int32_t SystemVersion() = 0;
  // `address` is a file path or a web address; `mimeType` names the document's type.
  virtual OpenRequest OpenDocument(const std::string& address, std::string_view mimeType) = 0;
};

DocumentOpener& GetDocumentOpener();

}  // namespace orv
