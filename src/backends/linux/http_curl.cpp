#include "backends/linux/http_curl.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "backends/linux/image_codecs.h"
#include "backends/linux/part_files.h"

namespace orv {
namespace {

enum class Kind { Memory, Image, File, Packaged };

// What the I/O thread reports to Poll, under Core::mutex.
struct Report {
  curl_off_t received = 0;
  curl_off_t total = -1;  // -1 until the headers give a content length
  bool finished = false;
  RequestOutcome outcome = RequestOutcome::Pending;
  int status = 0;
  std::string error;
  std::vector<uint8_t> body;
  std::shared_ptr<Texture> image;
};

struct Transfer {
  uint64_t id = 0;
  Kind kind = Kind::Memory;
  std::string url;
  std::string devicePath;
  Report report;
  // The I/O thread's own.
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  std::vector<uint8_t> body;
  curl_off_t maxBody = -1;  // -1: a file download, bounded by the disk only
  bool tooLarge = false;
  int fd = -1;
  std::string tempPath;
  int writeErrno = 0;
  long stallSeconds = 0;
  std::chrono::steady_clock::time_point lastData;
  curl_off_t lastReceived = 0;
  bool stalled = false;
};

std::string ErrnoText(int err) { return std::strerror(err); }

// A name the file system will not take came from the server, not from a full disk.
RequestOutcome WriteOutcome(int err) {
  return err == ENAMETOOLONG || err == EILSEQ || err == EINVAL ? RequestOutcome::ServerFailure
                                                                : RequestOutcome::WriteFailure;
}

// Results where a server answered, but not with something usable, or where its address (or a
// redirect it sent) is one curl will not follow: a server failure, not a missing network.
bool IsServerFault(CURLcode result) {
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_RANGE_ERROR:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_OUT_OF_MEMORY:  // what curl says to a header line longer than it takes
      return true;
    default:
      return false;
  }
}

// A plain path as a file:// URL; curl decodes the escapes back.
std::string FileUrl(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) absolute = path;
  std::string url = "file://";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || std::strchr("-._~/", c)) {
      url += char(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

bool WriteAll(int fd, const char* data, size_t size, int& err) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t.kind != Kind::File) {
    if (t.maxBody >= 0 && curl_off_t(t.body.size() + n) > t.maxBody) {
      t.tooLarge = true;
      return 0;  // curl ends the transfer
    }
    t.body.insert(t.body.end(), data, data + n);
    return n;
  }
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) return n;  // an error page is not the file
  return WriteAll(t.fd, data, n, t.writeErrno) ? n : 0;
}

// curl's own low-speed check averages over several seconds, so a short stall limit would take
// five seconds longer than asked; this counts from the last byte instead.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  auto now = std::chrono::steady_clock::now();
  if (received != t.lastReceived) {
    t.lastReceived = received;
    t.lastData = now;
    return 0;
  }
  t.stalled = now - t.lastData >= std::chrono::seconds(t.stallSeconds);
  return t.stalled ? 1 : 0;
}

void DiscardFile(Transfer& t) {
  if (t.fd >= 0) ::close(t.fd);
  t.fd = -1;
  if (!t.tempPath.empty()) ::unlink(t.tempPath.c_str());
  t.tempPath.clear();
}

// Flushes the complete body to disk and moves it onto the device path; the error text on failure.
std::string CommitFile(Transfer& t) {
  int err = 0;
  if (::fsync(t.fd) != 0) err = errno;
  if (::close(t.fd) != 0 && err == 0) err = errno;
  t.fd = -1;
  if (err == 0 && ::rename(t.tempPath.c_str(), t.devicePath.c_str()) != 0) err = errno;
  if (err != 0) {
    std::string text = "cannot write " + t.devicePath + ": " + ErrnoText(err);
    t.writeErrno = err;
    DiscardFile(t);
    return text;
  }
  t.tempPath.clear();
  return {};
}

}  // namespace

struct CurlHttpClient::Job {
  Kind kind = Kind::Memory;
  std::string url;
  std::string devicePath;
};

struct CurlHttpClient::Core {
  explicit Core(CurlHttpOptions o) : options(o), multi(curl_multi_init()) {}

  void Run();
  void Begin(const std::shared_ptr<Transfer>& t);
  void Complete(Transfer& t, CURLcode result);
  void Abort(Transfer& t);
  void Publish(Transfer& t, RequestOutcome outcome, int status, std::string error);
  void Cancel(uint64_t id);

  const CurlHttpOptions options;
  CURLM* const multi;
  std::thread thread;

  mutable std::mutex mutex;  // guards what follows and every Transfer::report
  std::condition_variable finished;  // a report became finished
  std::vector<std::shared_ptr<Transfer>> incoming;
  std::vector<uint64_t> cancelled;
  size_t running = 0;
  bool stopping = false;

  // The interface thread's own.
  uint64_t nextId = 1;
  struct Watched {
    std::weak_ptr<RequestState> state;
    std::shared_ptr<Transfer> transfer;
  };
  std::vector<Watched> watched;

  // The I/O thread's own.
  std::map<uint64_t, std::shared_ptr<Transfer>> active;
};

namespace {

// Dropping the last handle tells the I/O thread to abort the transfer.
struct CurlRequestState : RequestState {
  CurlRequestState(std::weak_ptr<CurlHttpClient::Core> core, uint64_t id) : core(std::move(core)), id(id) {}
  ~CurlRequestState() override {
    if (auto c = core.lock()) c->Cancel(id);
  }
  std::weak_ptr<CurlHttpClient::Core> core;
  uint64_t id;
};

}  // namespace

void CurlHttpClient::Core::Cancel(uint64_t id) {
  std::lock_guard lock(mutex);
  if (stopping) return;
  cancelled.push_back(id);
  curl_multi_wakeup(multi);  // under the lock, so the multi handle cannot be gone yet
}

void CurlHttpClient::Core::Publish(Transfer& t, RequestOutcome outcome, int status, std::string error) {
  std::lock_guard lock(mutex);
  t.report.finished = true;
  t.report.outcome = outcome;
  t.report.status = status;
  t.report.error = std::move(error);
  t.report.body = std::move(t.body);
  finished.notify_all();
}

void CurlHttpClient::Core::Begin(const std::shared_ptr<Transfer>& t) {
  if (t->kind == Kind::File) {
    if (Status inside = options.folders.Check(t->devicePath); !inside) {
      Publish(*t, RequestOutcome::ServerFailure, 0, "cannot download: " + inside.Error());
      return;
    }
    PartFile part = CreatePartFile(t->devicePath);
    if (part.fd < 0) {
      Publish(*t, WriteOutcome(part.error), 0,
              "cannot create a file beside " + t->devicePath + ": " + ErrnoText(part.error));
      return;
    }
    t->fd = part.fd;
    t->tempPath = std::move(part.path);
  } else {
    t->maxBody = t->kind == Kind::Image ? options.maxImageBytes : options.maxTextBytes;
  }
  CURL* e = t->easy = curl_easy_init();
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, options.bufferBytes);
  t->stallSeconds = options.stallSeconds;
  t->lastData = std::chrono::steady_clock::now();
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // Refused at once when the headers announce more; the write callback counts the rest.
  if (t->maxBody >= 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, t->maxBody);
  if (t->kind == Kind::Packaged) {
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "file");
  } else {
    const char* protocols = options.requireHttps ? "https" : "http,https";
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    // The embedded content server is on loopback; a proxy from the environment must not take it.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  }
  curl_multi_add_handle(multi, e);
  active[t->id] = t;
}

void CurlHttpClient::Core::Complete(Transfer& t, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t received = 0, announced = -1;
  curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  RequestOutcome outcome = RequestOutcome::Success;
  std::string error;
  if (t.writeErrno != 0) {
    outcome = WriteOutcome(t.writeErrno);
    error = "cannot write " + t.devicePath + ": " + ErrnoText(t.writeErrno);
  } else if (t.stalled) {
    outcome = RequestOutcome::NetworkFailure;
    error = "no data for " + std::to_string(t.stallSeconds) + " s";
  } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    outcome = RequestOutcome::ServerFailure;
    error = "the body is larger than " + std::to_string(t.maxBody) + " bytes";
  } else if (result != CURLE_OK) {
    // A packaged read never reaches a server: whatever stops it counts as a missing file.
    outcome = t.kind != Kind::Packaged && IsServerFault(result) ? RequestOutcome::ServerFailure
                                                                  : RequestOutcome::NetworkFailure;
    error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
  } else if (announced >= 0 && received != announced && status < 400) {
    outcome = RequestOutcome::NetworkFailure;
    error = "the body ended after " + std::to_string(received) + " of " + std::to_string(announced) + " bytes";
  } else if (status == 0 && t.kind != Kind::Packaged) {
    outcome = RequestOutcome::NetworkFailure;
    error = "no HTTP response";
  } else if (status >= 400) {
    outcome = RequestOutcome::ServerFailure;
    error = "HTTP status " + std::to_string(status);
  }
  if (t.kind == Kind::Image) {
    if (outcome == RequestOutcome::Success) {
      if (auto texture = DecodeImage(t.body, &error)) {
        std::lock_guard lock(mutex);
        t.report.image = std::make_shared<Texture>(std::move(*texture));
      } else {
        outcome = RequestOutcome::ServerFailure;
      }
    }
    t.body.clear();
  }
  if (t.kind == Kind::File) {
    if (outcome == RequestOutcome::Success) {
      error = CommitFile(t);
      if (!error.empty()) outcome = WriteOutcome(t.writeErrno);
    } else {
      DiscardFile(t);
    }
  }
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  Publish(t, outcome, int(status), std::move(error));
}

void CurlHttpClient::Core::Abort(Transfer& t) {
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  DiscardFile(t);
}

void CurlHttpClient::Core::Run() {
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> adding;
    std::vector<uint64_t> cancelling;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      adding.swap(incoming);
      cancelling.swap(cancelled);
    }
    for (auto& t : adding) Begin(t);
    for (uint64_t id : cancelling) {
      auto it = active.find(id);
      if (it == active.end()) continue;
      Abort(*it->second);
      active.erase(it);
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      auto keep = active.at(t->id);
      active.erase(t->id);
      Complete(*t, msg->data.result);
    }
    {
      std::lock_guard lock(mutex);
      for (auto& [id, t] : active) {
        curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &t->report.received);
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &t->report.total);
      }
      running = active.size();
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [id, t] : active) Abort(*t);
  active.clear();
}

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  core_ = std::make_shared<Core>(options);
  core_->thread = std::thread([core = core_.get()] { core->Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    curl_multi_wakeup(core_->multi);
  }
  core_->thread.join();
  curl_multi_cleanup(core_->multi);
}

WebRequest CurlHttpClient::Start(Job job) {
  auto t = std::make_shared<Transfer>();
  t->id = core_->nextId++;
  t->kind = job.kind;
  t->url = std::move(job.url);
  t->devicePath = std::move(job.devicePath);
  auto state = std::make_shared<CurlRequestState>(core_, t->id);
  core_->watched.push_back({state, t});
  {
    std::lock_guard lock(core_->mutex);
    core_->incoming.push_back(t);
    curl_multi_wakeup(core_->multi);
  }
  return WebRequest(std::move(state));
}

WebRequest CurlHttpClient::Get(const std::string& url) { return Start({Kind::Memory, url, {}}); }
WebRequest CurlHttpClient::GetTexture(const std::string& url) { return Start({Kind::Image, url, {}}); }

WebRequest CurlHttpClient::Download(const std::string& url, const std::string& devicePath) {
  return Start({Kind::File, url, devicePath});
}

WebRequest CurlHttpClient::ReadPackaged(const std::string& url) {
  bool isUrl = url.find("://") != std::string::npos;
  return Start({Kind::Packaged, isUrl ? url : FileUrl(url), {}});
}

void CurlHttpClient::Poll() {
  // Released after the lock: dropping a request's last owner takes the lock to cancel it.
  std::vector<std::shared_ptr<RequestState>> seen;
  std::lock_guard lock(core_->mutex);
  auto& watched = core_->watched;
  for (size_t i = 0; i < watched.size();) {
    auto state = watched[i].state.lock();
    Report& r = watched[i].transfer->report;
    if (state && r.total > 0) state->progress = std::min(1.f, float(double(r.received) / double(r.total)));
    if (state && r.finished) {
      state->done = true;
      state->progress = 1;
      state->outcome = r.outcome;
      state->statusCode = r.status;
      state->error = std::move(r.error);
      state->body = std::move(r.body);
      state->image = std::move(r.image);
    }
    bool forget = !state || r.finished;
    seen.push_back(std::move(state));
    if (forget) {
      watched[i] = std::move(watched.back());
      watched.pop_back();
    } else {
      ++i;
    }
  }
}

bool CurlHttpClient::Settle(std::chrono::milliseconds limit) {
  std::unique_lock lock(core_->mutex);
  return core_->finished.wait_for(lock, limit, [this] {
    return std::all_of(core_->watched.begin(), core_->watched.end(),
                       [](const Core::Watched& w) { return w.state.expired() || w.transfer->report.finished; });
  });
}

size_t CurlHttpClient::ActiveTransfers() const {
  std::lock_guard lock(core_->mutex);
  return core_->running + core_->incoming.size();
}

}  // namespace orv
