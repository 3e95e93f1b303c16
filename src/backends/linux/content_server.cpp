/*
 * Serves the files below one folder over HTTP on the loopback address and can inject faults by
 * path. An accept thread starts one thread per connection, which reads a single request, answers
 * it and ends; there is no keep-alive. The accept thread alone adds, joins and erases connections
 * while it runs, and Stop() takes over the list after joining it. The fault table is shared under
 * a mutex, the stop and progress flags are atomic, and a listening descriptor of -1 marks the
 * stopped state.
 */
#include "backends/linux/content_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "backends/linux/inside_folder.h"
#include "platform/web_address.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Loopback only, so other machines cannot connect.
constexpr const char* kHost = "127.0.0.1";
// One read buffer per response, reused for every chunk: large enough that the socket, not the
// file reads, sets the pace.
constexpr size_t kReadChunk = size_t(1) << 20;
constexpr size_t kMaxHeadBytes = 16 * 1024;

// The extension is compared as spelled: "a.png" is image/png, but "a.PNG" goes out as
// application/octet-stream.
std::string MimeType(const fs::path& file) {
  static const std::map<std::string, std::string, std::less<>> types = {
      {".png", "image/png"},         {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".pdf", "application/pdf"},
      {".json", "application/json"}, {".txt", "text/plain"}, {".php", "text/plain"},  {".html", "text/html"}};
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Injected faults can carry codes without a phrase of their own: 418 becomes "Client Error",
    // 502 "Server Error".
    default: return status < 500 ? "Client Error" : "Server Error";
  }
}

// The file a decoded request path names below `root`: 400 for a path that is
// not plain segments, 404 for one that is missing, not a file or resolves outside the root.
struct Resolved {
  int status = 200;
  fs::path file;
};
Resolved Resolve(const fs::path& root, const std::string& path) {
  if (path.empty() || path[0] != '/') return {400, {}};
  fs::path file = root;
  // For "/a/b.pdf" the segments are "a" (1 to 2) and "b.pdf" (3 to 8); start then becomes 9, past
  // the size of 8, and the loop ends. The <= gives a path ending in a slash one more turn with an
  // empty segment, which leads to the 404.
  for (size_t start = 1; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view segment(path.data() + start, end - start);
    // A last empty segment names a folder, which is not served either.
    if (segment.empty() && end == path.size()) return {404, {}};
    if (segment.empty() || segment == "." || segment == "..") return {400, {}};
    file /= segment;
    start = end + 1;
  }
  std::error_code ec;
  // The segments were checked only as text; a link on disk can still lead elsewhere, so the
  // resulting path is checked as well.
  if (!ResolvesInside(file, root) || !fs::is_regular_file(file, ec)) return {404, {}};
  return {200, file};
}

// An open file and the buffer its chunks pass through, for as long as its response lasts.
struct FileBody {
  // Takes over the descriptor and closes it in the destructor. The buffer is as large as the file,
  // up to one chunk, so Read must not be asked for more than that: a 10 KB file gets 10 KB. Its
  // contents start uninitialised and are valid only after Read succeeds.
  FileBody(int descriptor, size_t fileSize)
      : fd(descriptor),
        buffer(std::make_unique_for_overwrite<char[]>(std::max<size_t>(1, std::min(fileSize, kReadChunk)))) {}
  ~FileBody() { ::close(fd); }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  // Reads `n` bytes at `offset` into the buffer; false when the file ends early.
  bool Read(size_t offset, size_t n) {
    for (size_t got = 0; got < n;) {
      // pread may return less than asked, so it is repeated from where it stopped. Zero means the
      // file has become shorter than `n` expects.
      ssize_t r = ::pread(fd, buffer.get() + got, n - got, off_t(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += size_t(r);
    }
    return true;
  }

  int fd;
  std::unique_ptr<char[]> buffer;
};

// All of `n` bytes to the socket; false when the client is gone or took nothing for the send timeout.
bool SendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
    // which by default ends the process.
    ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    n -= size_t(sent);
  }
  return true;
}

struct Request {
  std::string method;
  std::string path;  // decoded, without the query
};

}  // namespace

// "none" is a valid fault that injects nothing, whereas text that is not understood gives nullopt.
std::optional<Fault> ParseFault(std::string_view text) {
  if (text == "none") return Fault{};
  if (text == "drop") return Fault::Drop();
  if (text == "slow") return Fault::Slow();
  if (text == "stall") return Fault::Stall();
  int code = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  // The number has to fill the whole text: "503" is accepted, "503x" and "200" are not.
  if (ec == std::errc() && end == text.data() + text.size() && code >= 400 && code <= 599) return Fault::Status(code);
  return std::nullopt;
}

// State shared by the accept thread and the connection threads. Options never change, and port and
// root are set before the accept thread starts, so the threads read them without the mutex.
struct ContentServer::Impl {
  // One accepted client. Its socket is closed only after its thread is joined, so that shutting
  // it down from another thread can never reach a reused descriptor.
  struct Connection {
    int fd = -1;
    Clock::time_point accepted;
    std::atomic<bool> answering{false};  // its head has arrived: not to be pushed out
    std::atomic<bool> done{false};
    bool pushedOut = false;  // the accept loop's own
    std::thread thread;
  };

  explicit Impl(ServeOptions o) : options(std::move(o)), port(options.port) {}

  void AcceptLoop();
  void Reap(bool all);
  void Serve(Connection& c);
  // The request head, within the head timeout; none when it does not come, with the status to answer.
  std::optional<Request> ReadHead(Connection& c, int* status);
  void Answer(Connection& c, const Request& request, int* status);
  bool SendHead(int fd, int status, const std::string& type, size_t length);
  void SendText(int fd, int status, const std::string& text, bool withBody);

  // Returns a copy, so a response under way keeps its fault when SetFault or ClearFaults runs
  // meanwhile.
  Fault FaultFor(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = faults.find(path);
    return it == faults.end() ? Fault{} : it->second;
  }
  // Sleeps one slow step; false when the server is stopping meanwhile.
  bool Step() {
    // Sleeps in bits of 5 ms, because Stop() joins this thread and would otherwise wait out the
    // whole step.
    auto until = Clock::now() + options.slowStep;
    while (Clock::now() < until) {
      if (stopping) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping;
  }

  const ServeOptions options;
  int port;
  fs::path root;
  std::string error;
  int listening = -1;
  int wake = -1;  // an eventfd that ends the accept loop
  std::thread acceptor;
  std::atomic<bool> stopping{false};
  std::mutex mutex;  // guards faults, read by the connection threads
  std::map<std::string, Fault> faults;
  // A list, because each thread holds a reference to its Connection, which must not move when
  // others are added or erased.
  std::list<Connection> connections;  // the accept loop's; Stop() takes them after it ended
};

void ContentServer::Impl::AcceptLoop() {
  pollfd fds[2] = {{listening, POLLIN, 0}, {wake, POLLIN, 0}};
  while (!stopping) {
    // The timeout of one second lets finished connections be reaped even when no new client comes.
    if (::poll(fds, 2, 1000) < 0 && errno != EINTR) break;
    Reap(false);
    // Nothing reads the eventfd, so once written it stays readable and a single wake is enough.
    if (fds[1].revents) break;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // At the limit the oldest connection still waiting for its head gives way; new ones are
    // appended, so the search from the front finds it first. Its thread ends after the shutdown
    // and a later Reap removes it, so the list can briefly exceed the limit. When none is waiting,
    // the new client gets the 503.
    if (connections.size() >= options.maxConnections) {
      auto waiting = std::find_if(connections.begin(), connections.end(),
                                  [](const Connection& c) { return !c.answering && !c.done && !c.pushedOut; });
      if (waiting == connections.end()) {
        SendText(fd, 503, "too many connections\n", true);
        ::close(fd);
        continue;
      }
      ::shutdown(waiting->fd, SHUT_RDWR);
      waiting->pushedOut = true;
    }
    // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000. The timeout
    // frees a thread whose client has stopped reading.
    timeval send{};
    send.tv_sec = options.sendTimeout.count() / 1000;
    send.tv_usec = (options.sendTimeout.count() % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
    Connection& c = connections.emplace_back();
    c.fd = fd;
    c.accepted = Clock::now();
    c.thread = std::thread([this, &c] {
      Serve(c);
      ::shutdown(c.fd, SHUT_RDWR);
      // Set last, because from here on Reap may join the thread and erase `c`. The socket was only
      // shut down, which shows the client the end; Reap closes it.
      c.done = true;
    });
  }
}

// Removes finished connections, or with `all` each one, waiting for its thread. It takes no lock,
// so it belongs to the accept loop, or to Stop() once that loop has ended.
void ContentServer::Impl::Reap(bool all) {
  for (auto it = connections.begin(); it != connections.end();) {
    if (!all && !it->done) {
      ++it;
      continue;
    }
    // Makes a blocked recv or send return, so the join does not wait for a silent client.
    if (all) ::shutdown(it->fd, SHUT_RDWR);
    it->thread.join();
    ::close(it->fd);
    it = connections.erase(it);
  }
}

std::optional<Request> ContentServer::Impl::ReadHead(Connection& c, int* status) {
  // Counted from the accept, not from the last byte, so a client that sends its head in small bits
  // gains no time.
  const auto deadline = c.accepted + options.headTimeout;
  std::string head;
  size_t end = std::string::npos;
  while (end == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      *status = 408;
      return std::nullopt;
    }
    pollfd p{c.fd, POLLIN, 0};
    // Waits at most 100 ms at a time, so that `stopping` is noticed soon.
    int ready = ::poll(&p, 1, int(std::min<long long>(left, 100)));
    // The status stays 0 here and when the client hangs up, which tells Serve to send no answer.
    if (stopping) return std::nullopt;
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    // The end mark has four bytes and may be split between two reads, so the search starts three
    // bytes before the new data: with 100 bytes held, at 97.
    size_t from = head.size() < 3 ? 0 : head.size() - 3;
    head.append(buffer, size_t(n));
    end = head.find("\r\n\r\n", from);
    // Only a head without an end is refused; one whose end came with the last read passes even if
    // slightly over the limit.
    if (end == std::string::npos && head.size() > kMaxHeadBytes) {
      *status = 431;
      return std::nullopt;
    }
  }
  c.answering = true;
  // "GET /path?query HTTP/1.1": only a path names a file here, not a whole address.
  std::string_view line(head.data(), head.find("\r\n"));
  // The first and last space enclose the target, so "GET /a b HTTP/1.1" gives "/a b". Equal
  // positions mean a line with one space only, which is refused.
  size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  *status = 400;
  if (sp1 == std::string_view::npos || sp2 == sp1 || !line.substr(sp2 + 1).starts_with("HTTP/1.")) return std::nullopt;
  std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  // Cut before decoding, so that an encoded question mark (%3F) remains part of the path.
  target = target.substr(0, target.find_first_of("?#"));
  auto path = DecodePercent(target);
  if (!path || !path->starts_with('/')) return std::nullopt;
  return Request{std::string(line.substr(0, sp1)), std::move(*path)};
}

// The length is that of the whole body, also for HEAD and for a response that a fault cuts short,
// which is how a client can tell that bytes are missing.
bool ContentServer::Impl::SendHead(int fd, int status, const std::string& type, size_t length) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n";
  if (status == 405) head += "Allow: GET, HEAD\r\n";
  head += "\r\n";
  return SendAll(fd, head.data(), head.size());
}

void ContentServer::Impl::SendText(int fd, int status, const std::string& text, bool withBody) {
  if (SendHead(fd, status, "text/plain", text.size()) && withBody) SendAll(fd, text.data(), text.size());
}

void ContentServer::Impl::Serve(Connection& c) {
  int status = 0;
  auto request = ReadHead(c, &status);
  if (!request) {
    if (status != 0 && !stopping) SendText(c.fd, status, std::string(Reason(status)) + "\n", true);
    return;
  }
  Answer(c, *request, &status);
  // Runs on the connection's thread, so calls can overlap and the callback has to allow that. The
  // status is the one chosen for the head, even if the body was cut short.
  if (options.log) options.log("Serve: " + request->method + " " + request->path + " " + std::to_string(status));
}

void ContentServer::Impl::Answer(Connection& c, const Request& request, int* status) {
  const bool withBody = request.method == "GET";
  if (!withBody && request.method != "HEAD") {
    SendText(c.fd, *status = 405, "only GET and HEAD\n", true);
    return;
  }
  // The key is the decoded path without its query, so a fault for "/a%20b.pdf" has to be set as
  // "/a b.pdf". A status fault is answered before the file is looked up and so works for missing
  // files too.
  Fault fault = FaultFor(request.path);
  if (fault.kind == Fault::Kind::Status) {
    SendText(c.fd, *status = fault.status, "injected fault " + std::to_string(fault.status) + "\n", withBody);
    return;
  }
  Resolved resolved = Resolve(root, request.path);
  if (resolved.status != 200) {
    *status = resolved.status;
    SendText(c.fd, *status, *status == 400 ? "path outside the content folder\n" : "not found\n", withBody);
    return;
  }
  std::error_code ec;
  size_t size = size_t(fs::file_size(resolved.file, ec));
  int fd = ec ? -1 : ::open(resolved.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SendText(c.fd, *status = 500, "cannot read the file\n", withBody);
    return;
  }
  FileBody body(fd, size);
  *status = 200;
  if (!SendHead(c.fd, 200, MimeType(resolved.file), size) || !withBody) return;
  const size_t half = size / 2;
  for (size_t offset = 0; offset < size;) {
    size_t n = std::min(size - offset, kReadChunk);
    switch (fault.kind) {
      case Fault::Kind::Drop:
        // A 3 MiB file goes out as 1 MiB, then 0.5 MiB, and then the connection ends although the
        // head announced 3 MiB.
        if (offset >= half) return;
        n = std::min(n, half - offset);
        break;
      case Fault::Kind::Slow:
        // The first piece goes out at once; each later one waits a slow step.
        if (offset > 0 && !Step()) return;
        n = std::min(n, options.slowChunkBytes);
        break;
      case Fault::Kind::Stall:
        // After one small piece the connection stays open and silent until the server stops or the
        // client gives up waiting. A file no larger than slowChunkBytes is sent whole, since the
        // loop ends before this point.
        if (offset > 0) {
          while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          return;
        }
        n = std::min(n, options.slowChunkBytes);
        break;
      case Fault::Kind::None:
      case Fault::Kind::Status:
        break;
    }
    // The head is already sent, so a failure can no longer become an error status; the response
    // just ends short.
    if (stopping || !body.Read(offset, n) || !SendAll(c.fd, body.buffer.get(), n)) return;
    offset += n;
  }
}

ContentServer::ContentServer(ServeOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ContentServer::~ContentServer() { Stop(); }

// Listens before the accept thread starts, so after a true result clients can connect and Port()
// is final. After a false one Error() has the reason and Running() stays false.
bool ContentServer::Start() {
  if (Running()) return true;
  auto& s = *impl_;
  std::error_code ec;
  s.root = fs::canonical(s.options.root, ec);
  if (ec || !fs::is_directory(s.root, ec)) {
    s.error = "Serve: " + s.options.root + " is not a folder";
    return false;
  }
  s.stopping = false;
  s.listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  // SO_REUSEADDR only: SO_REUSEPORT would let a second server share a taken port.
  ::setsockopt(s.listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(s.port));
  ::inet_pton(AF_INET, kHost, &address.sin_addr);
  socklen_t length = sizeof address;
  if (s.listening < 0 || ::bind(s.listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s.listening, SOMAXCONN) != 0 ||
      ::getsockname(s.listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (s.listening >= 0) ::close(s.listening);
    s.listening = -1;
    s.error = "Serve: cannot listen on " + std::string(kHost) + ":" + std::to_string(s.port);
    return false;
  }
  // With port 0 the system picks one; storing it here makes BaseAddress() correct and lets a
  // restart ask for the same port.
  s.port = ntohs(address.sin_port);
  s.wake = ::eventfd(0, EFD_CLOEXEC);
  s.error.clear();
  s.acceptor = std::thread([&s] { s.AcceptLoop(); });
  return true;
}

void ContentServer::Stop() {
  auto& s = *impl_;
  // Makes a second call harmless, so the destructor can follow an explicit Stop().
  if (s.listening < 0) return;
  // The order matters: the flag goes first so that woken loops see it, the accept thread is joined
  // so that no connection is added, and then Reap ends the remaining ones. The descriptors are
  // closed last, because the accept loop polls them.
  s.stopping = true;
  const uint64_t one = 1;
  ssize_t woken = ::write(s.wake, &one, sizeof one);
  (void)woken;
  s.acceptor.join();
  s.Reap(true);
  ::close(s.listening);
  ::close(s.wake);
  s.listening = s.wake = -1;
}

bool ContentServer::Running() const { return impl_->listening >= 0; }
int ContentServer::Port() const { return impl_->port; }
std::string ContentServer::BaseAddress() const {
  return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port);
}
// A reference to the stored text, which the next Start() may change.
const std::string& ContentServer::Error() const { return impl_->error; }

void ContentServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->mutex);
  // A fault of kind None is kept as a missing entry, which FaultFor turns back into a plain
  // Fault{}.
  if (fault.kind == Fault::Kind::None)
    impl_->faults.erase(path);
  else
    impl_->faults[path] = fault;
}

void ContentServer::ClearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

}  // namespace orv
