// A content server that misbehaves on purpose, for the cases a well-kept server never shows: a
// chosen status and body, a Content-Length that lies, a body cut off, a huge body made as it is
// sent, a redirect anywhere, an endless header, a range other than the one asked for. Plain
// sockets, so that nothing tidies the answer. One connection per request; paths not given answer
// 404. Every request's head is kept, for what the client sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

struct HostileResponse {
  int status = 200;
  std::string body;
  uint64_t repeatTo = 0;                 // > 0: the body is `body` repeated until this many bytes
  std::optional<uint64_t> announce;      // the Content-Length sent; none: the true length
  bool noLength = false;                 // no Content-Length: the body ends when the connection closes
  std::optional<uint64_t> cutAfter;      // the connection closes after this many body bytes
  std::string location;                  // a Location header
  size_t headerBytes = 0;                // one more header line of this many bytes
  std::vector<std::string> headers;      // more header lines, as they are ("ETag: \"v1\"")
};

class HostileServer {
 public:
  HostileServer();  // listens on a free loopback port
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  void Serve(const std::string& path, HostileResponse response);
  // The answer to requests for `path` that carry a Range header; without one, those get Serve's.
  void ServeRanged(const std::string& path, HostileResponse response);
  // The heads of the requests received so far, in order (request line and header lines).
  std::vector<std::string> Requests() const;
  std::string BaseAddress() const;  // "http://127.0.0.1:PORT"
  int Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether a request head has a header line of that name (given in lower case).
bool HasRequestHeader(const std::string& head, const std::string& name);

}  // namespace orv::test
