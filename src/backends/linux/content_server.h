// The embedded content server: serves the files below a folder over plain HTTP on a loopback port,
// GET /OrvantaSelu/banner.php answering with <root>/OrvantaSelu/banner.php, and lets tests and
// scripts break single paths on purpose (error status, body dropped halfway, slow or stalled body)
// or stop and restart the whole server on the same port so that connections are refused.
//
// Every path is read as percent-decoded segments below the folder: an empty, "." or ".." segment
// is refused with 400, and a file that resolves (through links too) outside the folder is 404.
// Each connection has its own thread, up to ServeOptions::maxConnections; a connection whose
// request head has not arrived within headTimeout is closed, and when all are taken a new one
// takes the place of the one waiting longest for its head, so idle and trickling clients cannot
// keep others out.
//
// Does not: list folders, run scripts (a ".php" path is a plain file), answer ranges, keep
// connections alive (so that Stop() is immediate), TLS.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

struct Fault {
  enum class Kind { None, Status, Drop, Slow, Stall };
  Kind kind = Kind::None;
  int status = 0;  // for Kind::Status

  static Fault Status(int code) { return {Kind::Status, code}; }
  static Fault Drop() { return {Kind::Drop}; }    // full length announced, connection closed at half
  static Fault Slow() { return {Kind::Slow}; }    // the body trickles, ServeOptions::slowChunkBytes a step
  static Fault Stall() { return {Kind::Stall}; }  // one step of body, then nothing until Stop()
};

// "none", "drop", "slow", "stall" or an error status "400".."599"; none for anything else.
std::optional<Fault> ParseFault(std::string_view text);

struct ServeOptions {
  std::string root;
  int port = 0;  // 0: a free port, kept for later restarts
  size_t slowChunkBytes = 4096;
  std::chrono::milliseconds slowStep{100};
  std::chrono::milliseconds headTimeout{5000};   // for the whole request head, from connecting
  std::chrono::milliseconds sendTimeout{10000};  // for the client to take the next bytes of a response
  size_t maxConnections = 64;
  std::function<void(const std::string&)> log;  // one line a request, "Serve: GET /path 200"
};

class ContentServer {
 public:
  explicit ContentServer(ServeOptions options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Listens on 127.0.0.1 at the port of the last start, else the configured one. False with
  // Error() when the root is not a folder or the port cannot be taken.
  bool Start();
  // Closes the port and ends the transfers still running; connecting is refused until Start().
  void Stop();
  bool Running() const;
  int Port() const;
  std::string BaseAddress() const;  // "http://127.0.0.1:PORT"
  const std::string& Error() const;

  // Applies to requests for exactly this URL path ("/OrvantaSelu/banner.php"); Fault{} clears it.
  void SetFault(const std::string& path, Fault fault);
  void ClearFaults();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv
