// An HTTP client whose requests complete when the test says so, in any order: answers with a
// body or an image, error statuses and failed connections, each to the oldest open request for
// an address.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace orv::test {

class ScriptedHttp : public HttpClient {
 public:
  struct Sent {
    std::string url;
    bool texture = false;
    std::shared_ptr<RequestState> state;
  };

  WebRequest Get(const std::string& url) override { return Send(url, false); }
  WebRequest GetTexture(const std::string& url) override { return Send(url, true); }
  WebRequest Download(const std::string& url, const std::string&) override { return Send(url, false); }
  WebRequest ReadPackaged(const std::string& url) override { return Send(url, false); }
  void Poll() override {}

  // A success: the body for Get, a texture named `body` (of that size) for GetTexture.
  void Answer(const std::string& url, const std::string& body, int width = 0, int height = 0) {
    RequestState* s = Open(url);
    if (!s) return;
    s->outcome = RequestOutcome::Success;
    s->statusCode = 200;
    if (sent_[index_].texture) {
      s->image = std::make_shared<Texture>();
      s->image->name = body;
      s->image->width = width;
      s->image->height = height;
    } else {
      s->body.assign(body.begin(), body.end());
    }
    Finish(*s);
  }
  void Status(const std::string& url, int code) {
    RequestState* s = Open(url);
    if (!s) return;
    s->outcome = RequestOutcome::ServerFailure;
    s->statusCode = code;
    s->error = "HTTP " + std::to_string(code);
    Finish(*s);
  }
  void Refuse(const std::string& url) {
    RequestState* s = Open(url);
    if (!s) return;
    s->outcome = RequestOutcome::NetworkFailure;
    s->error = "Couldn't connect to server";
    Finish(*s);
  }

  int Count(const std::string& url) const {
    int n = 0;
    for (const Sent& s : sent_) n += s.url == url;
    return n;
  }
  int OpenCount(const std::string& url) const {
    int n = 0;
    for (const Sent& s : sent_) n += s.url == url && !s.state->done;
    return n;
  }
  const std::vector<Sent>& SentRequests() const { return sent_; }

 private:
  WebRequest Send(const std::string& url, bool texture) {
    auto state = std::make_shared<RequestState>();
    sent_.push_back({url, texture, state});
    return WebRequest(state);
  }
  RequestState* Open(const std::string& url) {
    for (index_ = 0; index_ < sent_.size(); ++index_)
      if (sent_[index_].url == url && !sent_[index_].state->done) return sent_[index_].state.get();
    ADD_FAILURE() << "no open request for " << url;
    return nullptr;
  }
  static void Finish(RequestState& s) {
    s.done = true;
    s.progress = 1;
  }

  std::vector<Sent> sent_;
  size_t index_ = 0;
};

}  // namespace orv::test
