/*
 * Runs a small HTTP server on loopback that answers each path as the test has set it, wrong
 * lengths and cut bodies included. An acceptor thread gives each connection a worker thread, which
 * reads the request head, records it and picks the response under the mutex, then sends with the
 * mutex released. Tests set routes and read the recorded heads under the same mutex. Teardown ends
 * the acceptor first, then wakes and joins the workers, and closes their sockets last.
 */
#include "support/hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, a client that
    // hung up early could end the test process with SIGPIPE.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

std::string ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    default: return "Status";
  }
}

}  // namespace

// Looks only after line breaks, so the request line is skipped and the name must start its line:
// "Range: bytes=0-" matches "range", "X-Range: 1" does not.
bool HasRequestHeader(const std::string& head, const std::string& name) {
  for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
    std::string line = head.substr(at + 2, name.size() + 1);
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (line == name + ":") return true;
  }
  return false;
}

struct HostileServer::Impl {
  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  mutable std::mutex mutex;
  std::map<std::string, HostileResponse> routes;
  std::map<std::string, HostileResponse> rangedRoutes;
  std::vector<std::string> requests;
  std::vector<std::thread> workers;
  // Descriptors stay open until the destructor, so no number here can be reused by another socket
  // before it is shut down.
  std::vector<int> connections;

  void Accept() {
    while (!stopping) {
      pollfd p{listener, POLLIN, 0};
      // The 50 ms timeout lets the loop notice `stopping` when no client comes; a bare accept
      // could block the destructor's join.
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex);
      connections.push_back(fd);
      workers.emplace_back([this, fd] { Answer(fd); });
    }
  }

  void Answer(int fd) {
    std::string request;
    char buffer[4096];
    // Ends at the blank line after the head, at 64 KiB, or when the client closes; a partial
    // request is still recorded and answered.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, size_t(n));
    }
    // With no space, npos + 1 wraps to 0, which the next line takes as an empty path. "GET /a
    // HTTP/1.1" gives 4 and the path "/a".
    size_t start = request.find(' ') + 1;
    std::string path = start == 0 ? "" : request.substr(start, request.find(' ', start) - start);
    const std::string head = request.substr(0, request.find("\r\n\r\n"));
    HostileResponse r;
    {
      std::lock_guard lock(mutex);
      requests.push_back(head);
      auto ranged = rangedRoutes.find(path);
      auto it = routes.find(path);
      if (ranged != rangedRoutes.end() && HasRequestHeader(head, "range"))
        r = ranged->second;
      else if (it != routes.end())
        r = it->second;
      else
        r = {.status = 404, .body = "not here"};
    }
    const uint64_t length = r.repeatTo > 0 ? r.repeatTo : r.body.size();
    std::string reply = "HTTP/1.1 " + std::to_string(r.status) + " " + ReasonOf(r.status) + "\r\nConnection: close\r\n";
    // `announce` changes only this header, not the bytes sent: a 10-byte body announced as 20
    // leaves the client 10 short when the connection closes.
    if (!r.noLength) reply += "Content-Length: " + std::to_string(r.announce.value_or(length)) + "\r\n";
    if (!r.location.empty()) reply += "Location: " + r.location + "\r\n";
    if (r.headerBytes > 0) reply += "X-Filler: " + std::string(r.headerBytes, 'x') + "\r\n";
    for (const std::string& line : r.headers) reply += line + "\r\n";
    reply += "\r\n";
    bool open = SendAll(fd, reply.data(), reply.size());
    const uint64_t sendBytes = std::min(length, r.cutAfter.value_or(length));
    // Whole copies of the body, at least 64 KiB, sent again and again, so a huge answer takes
    // little memory.
    std::string chunk;
    if (r.repeatTo > 0 && !r.body.empty())
      while (chunk.size() < 65536) chunk += r.body;
    for (uint64_t sent = 0; open && sent < sendBytes && !stopping;) {
      const std::string& source = r.repeatTo > 0 ? chunk : r.body;
      // Resumes the pattern where the last send left it: for "abc", after 65536 bytes the offset
      // is 1, so "b" comes next.
      size_t offset = r.repeatTo > 0 ? size_t(sent % r.body.size()) : size_t(sent);
      size_t n = size_t(std::min<uint64_t>(sendBytes - sent, std::min<size_t>(65536, source.size() - offset)));
      open = SendAll(fd, source.data() + offset, n);
      sent += n;
    }
    ::shutdown(fd, SHUT_RDWR);
  }
};

HostileServer::HostileServer() : impl_(std::make_unique<Impl>()) {
  impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(impl_->listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(impl_->listener, 64) != 0)
    throw std::runtime_error("hostile server: cannot listen");
  // The port was left at 0 for the system to choose, so the real one has to be read back.
  socklen_t size = sizeof address;
  ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &size);
  impl_->port = ntohs(address.sin_port);
  impl_->acceptor = std::thread([this] { impl_->Accept(); });
}

HostileServer::~HostileServer() {
  impl_->stopping = true;
  // Once this returns no worker can be added, so the lists taken below are complete.
  impl_->acceptor.join();
  ::close(impl_->listener);
  std::vector<std::thread> workers;
  std::vector<int> connections;
  {
    std::lock_guard lock(impl_->mutex);  // not held while joining: workers look up routes under it
    workers.swap(impl_->workers);
    connections.swap(impl_->connections);
  }
  // Wakes workers blocked in recv or send; without it, an idle client could hold up the joins.
  // Closing waits until after them because workers still use the descriptors.
  for (int fd : connections) ::shutdown(fd, SHUT_RDWR);
  for (auto& worker : workers) worker.join();
  for (int fd : connections) ::close(fd);
}

// Replaces an earlier response for the path; an answer already being sent keeps its own copy.
void HostileServer::Serve(const std::string& path, HostileResponse response) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[path] = std::move(response);
}

void HostileServer::ServeRanged(const std::string& path, HostileResponse response) {
  std::lock_guard lock(impl_->mutex);
  impl_->rangedRoutes[path] = std::move(response);
}

std::vector<std::string> HostileServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::string HostileServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

int HostileServer::Port() const { return impl_->port; }

}  // namespace orv::test
