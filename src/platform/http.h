// The HTTP client: GET requests with the body kept in memory, decoded as an image, or streamed
// into a file on the device, and reads of files packaged with the app, all completing the same way.
//
// Transfers run away from the interface thread. A request changes only when the frame loop polls
// the client (step 1 of a frame), so a feature never sees it change between two polls. A request
// belongs to whoever holds its handle, normally a frame task; dropping the handle aborts the
// transfer.
//
// Not here: methods other than GET, request headers, time limits set by the caller, retries.
#pragma once

#include <cassert>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"

namespace orv {

// Decided once, when the request completes, in this order: write failure (a download could not
// write its file), network failure (no HTTP response: no connection, refused, broken or stalled),
// server failure (a status of 400 or above, or an image request whose body is not an image),
// success.
enum class RequestOutcome : int32_t { Pending, Success, NetworkFailure, ServerFailure, WriteFailure };

// What a client fills in when it polls; features read it through WebRequest. A backend derives
// from it and aborts its transfer in the destructor, which runs when the last handle is dropped.
struct RequestState {
  virtual ~RequestState() = default;
  bool done = false;
  float progress = 0;  // 0..1 from the content length, 0 while unknown, 1 once done
  RequestOutcome outcome = RequestOutcome::Pending;
  int statusCode = 0;              // 0 when no response arrived
  std::string error;               // empty on success
  std::vector<uint8_t> body;       // Get and ReadPackaged: the whole body, also of an error response
  std::shared_ptr<Texture> image;  // GetTexture on success
};

// The handle of one request; none by default. Move-only: the holder owns the transfer.
class WebRequest {
 public:
  WebRequest() = default;
  explicit WebRequest(std::shared_ptr<RequestState> state) : state_(std::move(state)) {}
  WebRequest(WebRequest&&) noexcept = default;
  WebRequest& operator=(WebRequest&&) noexcept = default;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  explicit operator bool() const { return state_ != nullptr; }

  bool Done() const { return State().done; }
  float Progress() const { return State().progress; }
  RequestOutcome Outcome() const { return State().outcome; }
  bool Succeeded() const { return State().outcome == RequestOutcome::Success; }
  bool WriteFailed() const { return State().outcome == RequestOutcome::WriteFailure; }
  const std::string& Error() const { return State().error; }
  int StatusCode() const { return State().statusCode; }
  const std::vector<uint8_t>& Bytes() const { return State().body; }
  std::string Text() const { return std::string(State().body.begin(), State().body.end()); }
  const std::shared_ptr<Texture>& Image() const { return State().image; }

  // co_await request: the frame task sleeps until the request is done (at once when it is).
  struct Awaiter {
    std::weak_ptr<const RequestState> state;
    bool await_ready() const noexcept {
      auto s = state.lock();
      return !s || s->done;
    }
    void await_suspend(std::coroutine_handle<Task::promise_type> awaiting) {
      Until([s = state] {
        auto locked = s.lock();
        return !locked || locked->done;
      }).await_suspend(awaiting);
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  const RequestState& State() const {
    assert(state_ && "using a none web request");
    return *state_;
  }
  std::shared_ptr<RequestState> state_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // The body is kept in memory. Asking for the same address again in a run may be answered from
  // what the client kept when the server says it is unchanged (the request still succeeds).
  virtual WebRequest Get(const std::string& url) = 0;
  // The body is decoded (PNG or JPEG) into Image(); Bytes() stays empty.
  virtual WebRequest GetTexture(const std::string& url) = 0;
  // The body is streamed into a temporary file beside devicePath and renamed onto it once complete;
  // until then an existing file stays untouched. A download cut short keeps what arrived in a file
  // that does not count as devicePath, and the next download of the same address goes on from it
  // (Progress() counting those bytes) when the file did not change on the server. When the server
  // publishes sizes and digests beside the file, a file that differs is a server failure and
  // nothing is kept. Bytes() stays empty.
  virtual WebRequest Download(const std::string& url, const std::string& devicePath) = 0;
  // A file packaged with the app, by file:// URL or plain path; a missing file is a network failure
  // as it is for a request that got no response.
  virtual WebRequest ReadPackaged(const std::string& url) = 0;
  // Step 1 of each frame, on the interface thread: brings progress and completions into the requests.
  virtual void Poll() = 0;
};

HttpClient& GetHttp();

}  // namespace orv
