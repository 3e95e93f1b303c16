/*
 * Runs an httplib server on its own thread and answers GET requests with files, streamed in chunks
 * through a callback that can also misbehave on purpose. Each request looks up its fault by path:
 * a status fault is answered at once, the others change how the body callback paces or ends the
 * transfer. The port, the faults and the options live in Impl and outlast a stop, so a restart
 * resumes with the same address and the same faults. The `stopping` flag ties the two sides
 * together: it must be raised before the server is stopped, so that slow and stalled bodies give
 * up their worker threads.
 */
#include "backends/linux/content_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace orv {
namespace {

constexpr const char* kHost = "127.0.0.1";
// One read buffer per response, reused for every chunk: large enough that the socket, not the
// file reads, sets the pace.
constexpr size_t kReadChunk = size_t(1) << 20;

// Extensions are compared exactly, so "a.PNG" gets the fallback type. A ".php" file is sent as
// plain text because it is never run.
std::string MimeType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string, std::less<>> types = {
      {".png", "image/png"},         {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".pdf", "application/pdf"},
      {".json", "application/json"}, {".txt", "text/plain"}, {".php", "text/plain"},  {".html", "text/html"}};
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

// Only paths that stay inside the served folder.
bool SafePath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// An open file and the buffer its chunks pass through, for as long as its response lasts.
struct FileBody {
  // Takes over the descriptor and closes it at the end. The buffer holds the smaller of the file
  // size and one chunk, so a read may not ask for more than that.
  FileBody(int descriptor, size_t fileSize)
      : fd(descriptor), buffer(std::make_unique_for_overwrite<char[]>(std::min(fileSize, kReadChunk))) {}
  ~FileBody() { ::close(fd); }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  // Reads `n` bytes at `offset` into the buffer; false when the file ends early.
  bool Read(size_t offset, size_t n) {
    for (size_t got = 0; got < n;) {
      // pread takes its own offset and may return fewer bytes than asked, hence the loop. An
      // interrupted call is repeated; 0 means the file has become shorter than the announced
      // length.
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

}  // namespace

std::optional<Fault> ParseFault(std::string_view text) {
  if (text == "none") return Fault{};
  if (text == "drop") return Fault::Drop();
  if (text == "slow") return Fault::Slow();
  if (text == "stall") return Fault::Stall();
  int code = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  // The whole text must be the number: "404" passes, "404x" stops early and is refused, and so are
  // "399" and "600".
  if (ec == std::errc() && end == text.data() + text.size() && code >= 400 && code <= 599) return Fault::Status(code);
  return std::nullopt;
}

struct ContentServer::Impl {
  explicit Impl(ServeOptions o) : options(std::move(o)), port(options.port) {}

  void Handle(const httplib::Request& req, httplib::Response& res);
  // Returns a copy taken under the lock, so a response keeps the fault it began with and a change
  // applies from the next request on.
  Fault FaultFor(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = faults.find(path);
    return it == faults.end() ? Fault{} : it->second;
  }
  // Sleeps one slow step; false when the server is stopping meanwhile.
  bool Step() {
    // Sleeps in 5 ms pieces, so that a stop is noticed soon even when `slowStep` is long.
    auto until = std::chrono::steady_clock::now() + options.slowStep;
    while (std::chrono::steady_clock::now() < until) {
      if (stopping) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping;
  }

  const ServeOptions options;
  int port;
  std::string error;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::mutex mutex;  // guards faults, read by the server's worker threads
  std::map<std::string, Fault> faults;
};

void ContentServer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
  // Looked up before the file, so an error status can be injected for a path that has no file.
  Fault fault = FaultFor(req.path);
  if (fault.kind == Fault::Kind::Status) {
    res.status = fault.status;
    res.set_content("injected fault " + std::to_string(fault.status) + "\n", "text/plain");
    return;
  }
  if (!SafePath(req.path)) {
    res.status = 400;
    res.set_content("path outside the content folder\n", "text/plain");
    return;
  }
  std::filesystem::path file = std::filesystem::path(options.root) / req.path.substr(1);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    return;
  }
  size_t size = size_t(std::filesystem::file_size(file, ec));
  if (!ec && size == 0) {
    // A content provider of no length would leave the response without an end.
    res.set_content("", MimeType(file));
    return;
  }
  // A failed size query takes the same way out as a failed open, since `size` is then meaningless.
  // Opening before the headers are sent lets the failure still be answered with a status.
  int fd = ec ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    res.status = 500;
    res.set_content("cannot read the file\n", "text/plain");
    return;
  }
  auto body = std::make_shared<FileBody>(fd, size);
  size_t half = size / 2;
  // httplib calls this repeatedly with the current offset and the length still to send; returning
  // false breaks off the connection. The shared `body` keeps the file open until the last copy of
  // the callback is gone.
  auto provider = [this, body, fault, half](size_t offset, size_t length, httplib::DataSink& sink) {
    size_t n = std::min(length, kReadChunk);
    switch (fault.kind) {
      case Fault::Kind::Drop:
        // For a 10-byte file `half` is 5: the first call sends 5 of the announced 10 bytes, the
        // next one starts at offset 5 and ends the transfer. A 1-byte file sends no body at all.
        if (offset >= half) return false;
        n = std::min(n, half - offset);
        break;
      case Fault::Kind::Slow:
        // The first chunk goes out without delay; each later one waits a step first.
        if (offset > 0 && !Step()) return false;
        n = std::min(n, options.slowChunkBytes);
        break;
      case Fault::Kind::Stall:
        if (offset > 0) {
          while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          return false;
        }
        n = std::min(n, options.slowChunkBytes);
        break;
      case Fault::Kind::None:
      case Fault::Kind::Status:
        break;
    }
    if (!body->Read(offset, n)) return false;
    return sink.write(body->buffer.get(), n);
  };
  res.set_content_provider(size, MimeType(file), provider);
}

ContentServer::ContentServer(ServeOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start() {
  if (Running()) return true;
  auto& s = *impl_;
  // Left over from an earlier Stop(), the flag would end slow and stalled bodies after their first
  // chunk.
  s.stopping = false;
  s.server = std::make_unique<httplib::Server>();
  s.server->set_keep_alive_max_count(1);
  // httplib's default also sets SO_REUSEPORT, which would let a second server share a taken port.
  int listening = -1;
  // The callback refers to a local variable, which is fine because httplib calls it while binding,
  // before Start() returns.
  s.server->set_socket_options([&listening](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  s.server->Get(".*", [&s](const httplib::Request& req, httplib::Response& res) { s.Handle(req, res); });
  if (s.options.log)
    s.server->set_logger([&s](const httplib::Request& req, const httplib::Response& res) {
      s.options.log("Serve: " + req.method + " " + req.path + " " + std::to_string(res.status));
    });
  bool bound = false;
  if (s.port == 0) {
    int port = s.server->bind_to_any_port(kHost);
    bound = port > 0;
    // Kept so that a later Start() takes the branch for a fixed port and clients find the server
    // at the same address.
    if (bound) s.port = port;
  } else {
    bound = s.server->bind_to_port(kHost, s.port);
  }
  // httplib listens with a backlog of 5: many clients connecting at once would wait out SYN
  // retransmissions of seconds. Listening again only enlarges the queue.
  if (bound && listening >= 0) ::listen(listening, SOMAXCONN);
  if (!bound) {
    s.error = "Serve: cannot listen on " + std::string(kHost) + ":" + std::to_string(s.port);
    s.server.reset();
    return false;
  }
  s.error.clear();
  // The thread uses the server through a plain pointer, so Stop() must join it before destroying
  // the server.
  s.thread = std::thread([server = s.server.get()] { server->listen_after_bind(); });
  // stop() does nothing before the listening loop runs, so Stop() right after Start() must wait.
  while (!s.server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ContentServer::Stop() {
  auto& s = *impl_;
  if (!s.server) return;
  // Must come before the join: a stalled body waits for this flag, and its worker would otherwise
  // keep the listening thread from finishing.
  s.stopping = true;
  s.server->stop();
  s.thread.join();
  s.server.reset();
}

bool ContentServer::Running() const { return impl_->server != nullptr; }
int ContentServer::Port() const { return impl_->port; }
std::string ContentServer::BaseAddress() const {
  return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port);
}
const std::string& ContentServer::Error() const { return impl_->error; }

void ContentServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->mutex);
  // Clearing erases the entry, so a path without a fault has none in the map.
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
