// The plain static server that benchmarks compare against: one loopback port, GET of a file
// below a folder answered with sendfile(2), one thread a connection, no keep-alive. Nothing
// else (no ranges, no MIME types, no escapes in paths): it exists so that the server is never
// what a download benchmark measures.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace orv::bench {

class SendfileServer {
 public:
  explicit SendfileServer(std::string root) : root_(std::move(root)) {}
  ~SendfileServer();
  SendfileServer(const SendfileServer&) = delete;
  SendfileServer& operator=(const SendfileServer&) = delete;

  bool Start();  // false when no loopback port can be taken
  std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  static void Serve(const std::string& root, int connection);
  std::string root_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace orv::bench
