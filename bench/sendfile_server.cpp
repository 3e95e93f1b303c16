/*
 * Answers HTTP GETs on a loopback port the kernel picks. Start binds the listener and runs an
 * accept loop on its own thread, which hands each connection to a detached thread running Serve.
 * Those threads share no state with the server object: Serve is static and gets its own copy of
 * the root.
 */
#include "sendfile_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::bench {
namespace {

// Loops because send may accept only part of the text; MSG_NOSIGNAL turns a vanished client into a
// false return instead of a SIGPIPE that would end the process.
bool SendAll(int socket, const std::string& text) {
  for (size_t sent = 0; sent < text.size();) {
    ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

}  // namespace

// Joins before closing, so the accept loop never polls a closed descriptor.
SendfileServer::~SendfileServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

bool SendfileServer::Start() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the zeroed address is 0, so bind takes a free one and getsockname reads it back.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      // The 50 ms timeout bounds how long the loop takes to notice stopping_.
      if (::poll(&waiting, 1, 50) <= 0) continue;
      int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) std::thread([root = root_, connection] { Serve(root, connection); }).detach();
    }
  });
  return true;
}

void SendfileServer::Serve(const std::string& root, int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, size_t(n));
  }
  // The search starts after "GET ": in "GET /a.bin HTTP/1.1" it finds index 10, giving the six
  // characters "/a.bin".
  size_t pathEnd = head.find(' ', 4);
  int fd = -1;
  struct stat st {};
  if (head.starts_with("GET /") && pathEnd != std::string::npos && head.find("..") == std::string::npos)
    fd = ::open((root + head.substr(4, pathEnd - 4)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else if (SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                     std::to_string(st.st_size) + "\r\nConnection: close\r\n\r\n")) {
    off_t offset = 0;
    while (offset < st.st_size) {
      // sendfile advances offset itself; 0 means the file ended early.
      ssize_t n = ::sendfile(connection, fd, &offset, size_t(st.st_size - offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
    }
  }
  if (fd >= 0) ::close(fd);
  ::shutdown(connection, SHUT_WR);
  ::close(connection);
}

}  // namespace orv::bench
