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
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "backends/linux/download_file.h"
#include "backends/linux/image_codecs.h"
#include "backends/linux/package_index.h"
#include "backends/linux/response_cache.h"
#include "backends/linux/resume_file.h"
#include "platform/web_address.h"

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

// The validators and range of the response being received; a new status line (after a redirect)
// starts them again.
struct ResponseHeaders {
  std::string etag, lastModified;
  std::optional<ContentRange> range;
};

struct Transfer {
  uint64_t id = 0;
  Kind kind = Kind::Memory;
  std::string url;
  std::string devicePath;
  Report report;
  // The I/O thread's own.
  CURL* easy = nullptr;
  curl_slist* requestHeaders = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  ResponseHeaders headers;
  std::vector<uint8_t> body;
  curl_off_t maxBody = -1;  // -1: a file download, bounded by the disk only
  bool tooLarge = false;
  // A download first fetches the index published beside the file, when there can be one.
  std::optional<IndexedName> index;
  std::optional<IndexEntry> expected;  // the file's entry in it
  bool fetchingIndex = false;
  bool restarted = false;  // asked again from the start after a range that could not go on
  DownloadFile file;
  int writeErrno = 0;  // or kRangeRefused
  long stallSeconds = 0;
  std::chrono::steady_clock::time_point lastData;
  curl_off_t lastReceived = 0;
  bool stalled = false;
};

std::string ErrnoText(int err) { return std::strerror(err); }

constexpr const char* kNotThePartAskedFor =
    "the server answered with another part or version of the file than the one asked for";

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

// The server's certificate was not accepted (or could not be checked): the server is not the one
// it should be, whatever the network does.
bool IsCertificateRefusal(CURLcode result) {
  switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return true;
    default:
      return false;
  }
}

// A plain path as a file:// URL, each of its segments escaped; curl decodes the escapes back.
std::string FileUrl(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) absolute = path;
  std::string url = "file://";
  for (size_t start = 0; start <= absolute.size();) {
    size_t slash = std::min(absolute.find('/', start), absolute.size());
    url += EncodePathSegment(std::string_view(absolute).substr(start, slash - start));
    if (slash < absolute.size()) url += '/';
    start = slash + 1;
  }
  return url;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(s);
}

bool HeaderIs(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& h = static_cast<Transfer*>(user)->headers;
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    h = {};
  } else if (HeaderIs(line, "etag")) {
    h.etag = Trimmed(line.substr(5));
  } else if (HeaderIs(line, "last-modified")) {
    h.lastModified = Trimmed(line.substr(14));
  } else if (HeaderIs(line, "content-range")) {
    h.range = ParseContentRange(Trimmed(line.substr(14)));
  }
  return n;
}

// The file's part of a response begins: it goes on from the kept bytes or starts over.
bool StartFilePart(Transfer& t, long status) {
  if (t.file.Begun()) return true;
  return t.file.Begin(status, t.headers.range, ChooseValidator(t.headers.etag, t.headers.lastModified),
                      t.writeErrno);
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t.kind != Kind::File || t.fetchingIndex) {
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
  if (!StartFilePart(t, status)) return 0;
  return t.file.Write(data, n, t.writeErrno) ? n : 0;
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
  // Starts the request for `url`: the transfer's own address, or the index of a download's file.
  void Request(const std::shared_ptr<Transfer>& t, const std::string& url);
  void BeginFile(const std::shared_ptr<Transfer>& t, std::optional<IndexEntry> expected);
  // The request of one stage ended: the outcome as every request is judged.
  RequestOutcome Judge(Transfer& t, CURLcode result, long status, std::string* error);
  void IndexDone(const std::shared_ptr<Transfer>& t, CURLcode result);
  void Complete(const std::shared_ptr<Transfer>& t, CURLcode result);
  void Release(Transfer& t);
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
  ResponseCache cache;  // lists and indexes fetched in this run, asked for again conditionally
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
  if (t->kind != Kind::File) {
    t->maxBody = t->kind == Kind::Image ? options.maxImageBytes : options.maxTextBytes;
    Request(t, t->url);
    return;
  }
  if (Status inside = options.folders.Check(t->devicePath); !inside) {
    Publish(*t, RequestOutcome::ServerFailure, 0, "cannot download: " + inside.Error());
    return;
  }
  t->index = IndexFor(t->url);
  if (!t->index) {
    BeginFile(t, std::nullopt);
    return;
  }
  t->fetchingIndex = true;
  t->maxBody = std::min<int64_t>(options.maxTextBytes, kMaxPackageIndexBytes);
  Request(t, t->index->indexUrl);
}

void CurlHttpClient::Core::BeginFile(const std::shared_ptr<Transfer>& t, std::optional<IndexEntry> expected) {
  t->fetchingIndex = false;
  t->maxBody = -1;
  t->writeErrno = 0;
  if (int err = t->file.Open(t->devicePath, t->url, std::move(expected)); err != 0) {
    Publish(*t, WriteOutcome(err), 0, "cannot create a file beside " + t->devicePath + ": " + ErrnoText(err));
    return;
  }
  Request(t, t->url);
}

void CurlHttpClient::Core::Request(const std::shared_ptr<Transfer>& t, const std::string& url) {
  CURL* e = t->easy = curl_easy_init();
  t->errorText[0] = '\0';
  t->headers = {};
  t->body.clear();
  t->tooLarge = false;
  t->lastReceived = 0;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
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
    std::vector<std::string> conditions;
    if (t->kind == Kind::Memory || t->fetchingIndex) {
      conditions = cache.Conditions(url);
    } else if (t->kind == Kind::File && t->file.Offset() > 0) {
      // The rest of the kept bytes, only if the file is still the one they came from.
      curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(t->file.Offset()) + "-").c_str());
      conditions.push_back("If-Range: " + t->file.Validator());
    }
    for (const std::string& c : conditions) t->requestHeaders = curl_slist_append(t->requestHeaders, c.c_str());
    if (t->requestHeaders) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->requestHeaders);
  }
  curl_multi_add_handle(multi, e);
  active[t->id] = t;
}

RequestOutcome CurlHttpClient::Core::Judge(Transfer& t, CURLcode result, long status, std::string* error) {
  curl_off_t received = 0, announced = -1;
  curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (t.writeErrno > 0) {
    *error = "cannot write " + t.devicePath + ": " + ErrnoText(t.writeErrno);
    return WriteOutcome(t.writeErrno);
  }
  if (t.writeErrno == kRangeRefused) {
    *error = kNotThePartAskedFor;
    return RequestOutcome::ServerFailure;
  }
  if (t.stalled) {
    *error = "no data for " + std::to_string(t.stallSeconds) + " s";
    return RequestOutcome::NetworkFailure;
  }
  if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    *error = "the body is larger than " + std::to_string(t.maxBody) + " bytes";
    return RequestOutcome::ServerFailure;
  }
  if (result != CURLE_OK) {
    *error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    if (IsCertificateRefusal(result)) {
      *error = "certificate refused: " + *error;
      return RequestOutcome::ServerFailure;
    }
    // A packaged read never reaches a server: whatever stops it counts as a missing file.
    return t.kind != Kind::Packaged && IsServerFault(result) ? RequestOutcome::ServerFailure
                                                              : RequestOutcome::NetworkFailure;
  }
  if (announced >= 0 && received != announced && status < 400) {
    *error = "the body ended after " + std::to_string(received) + " of " + std::to_string(announced) + " bytes";
    return RequestOutcome::NetworkFailure;
  }
  if (status == 0 && t.kind != Kind::Packaged) {
    *error = "no HTTP response";
    return RequestOutcome::NetworkFailure;
  }
  if (status >= 400) {
    *error = "HTTP status " + std::to_string(status);
    return RequestOutcome::ServerFailure;
  }
  return RequestOutcome::Success;
}

void CurlHttpClient::Core::IndexDone(const std::shared_ptr<Transfer>& t, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  std::string error;
  RequestOutcome outcome = Judge(*t, result, status, &error);
  const std::string& indexUrl = t->index->indexUrl;
  Release(*t);
  // No index published there: the file is taken as it comes.
  if (status == 404 || status == 403 || status == 410) {
    cache.Forget(indexUrl);
    BeginFile(t, std::nullopt);
    return;
  }
  if (outcome != RequestOutcome::Success) {
    Publish(*t, outcome, int(status), indexUrl + ": " + error);
    return;
  }
  const ResponseCache::Entry* kept = status == 304 ? cache.Find(indexUrl) : nullptr;
  if (status == 304 && !kept) {
    Publish(*t, RequestOutcome::ServerFailure, int(status), indexUrl + ": 304 to a request that was not conditional");
    return;
  }
  std::vector<uint8_t> text = kept ? kept->body : std::move(t->body);
  auto index = ParsePackageIndex(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &error);
  if (!index) {
    cache.Forget(indexUrl);
    Publish(*t, RequestOutcome::ServerFailure, int(status), indexUrl + ": " + error);
    return;
  }
  if (status != 304) cache.Store(indexUrl, t->headers.etag, t->headers.lastModified, text);
  auto entry = index->find(t->index->name);
  if (entry == index->end()) {
    Publish(*t, RequestOutcome::ServerFailure, int(status), t->index->name + " is not in " + indexUrl);
    return;
  }
  t->expected = entry->second;
  BeginFile(t, t->expected);
}

void CurlHttpClient::Core::Complete(const std::shared_ptr<Transfer>& t, CURLcode result) {
  if (t->fetchingIndex) {
    IndexDone(t, result);
    return;
  }
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  std::string error;
  RequestOutcome outcome = Judge(*t, result, status, &error);
  if (t->kind == Kind::Memory && outcome == RequestOutcome::Success) {
    if (status == 304) {
      if (const ResponseCache::Entry* kept = cache.Find(t->url)) {
        t->body = kept->body;
      } else {
        outcome = RequestOutcome::ServerFailure;
        error = "304 to a request that was not conditional";
      }
    } else {
      cache.Store(t->url, t->headers.etag, t->headers.lastModified, t->body);
    }
  }
  if (t->kind == Kind::Image) {
    if (outcome == RequestOutcome::Success) {
      if (auto texture = DecodeImage(t->body, &error)) {
        std::lock_guard lock(mutex);
        t->report.image = std::make_shared<Texture>(std::move(*texture));
      } else {
        outcome = RequestOutcome::ServerFailure;
      }
    }
    t->body.clear();
  }
  if (t->kind == Kind::File) {
    if (outcome == RequestOutcome::Success && !StartFilePart(*t, status) && t->writeErrno > 0) {
      outcome = WriteOutcome(t->writeErrno);
      error = "cannot write " + t->devicePath + ": " + ErrnoText(t->writeErrno);
    }
    if (outcome == RequestOutcome::Success && !t->file.RangeComplete()) t->writeErrno = kRangeRefused;
    // The kept bytes cannot be gone on from (the server ignored If-Range, sent another range than
    // asked, or none it could serve): once more from the start, keeping the validator sent then.
    if ((status == 416 || t->writeErrno == kRangeRefused) && t->file.Offset() > 0 && !t->restarted) {
      Release(*t);
      t->restarted = true;
      t->file.Discard();
      BeginFile(t, t->expected);
      return;
    }
    if (t->writeErrno == kRangeRefused) {
      outcome = RequestOutcome::ServerFailure;
      error = kNotThePartAskedFor;
    }
    if (outcome == RequestOutcome::Success) {
      bool mismatch = false;
      int err = 0;
      error = t->file.Commit(&mismatch, &err);
      if (!error.empty()) outcome = mismatch ? RequestOutcome::ServerFailure : WriteOutcome(err);
    } else if (outcome == RequestOutcome::NetworkFailure) {
      t->file.Interrupted();
    } else {
      t->file.Discard();
    }
  }
  Release(*t);
  Publish(*t, outcome, int(status), std::move(error));
}

void CurlHttpClient::Core::Release(Transfer& t) {
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  curl_slist_free_all(t.requestHeaders);
  t.requestHeaders = nullptr;
}

void CurlHttpClient::Core::Abort(Transfer& t) {
  Release(t);
  t.file.Interrupted();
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
    // Aborts first: a download started again at once goes on from what the aborted one kept.
    for (uint64_t id : cancelling) {
      auto it = active.find(id);
      if (it == active.end()) {
        // Dropped before it began: it never starts.
        std::erase_if(adding, [id](const std::shared_ptr<Transfer>& t) { return t->id == id; });
        continue;
      }
      Abort(*it->second);
      active.erase(it);
    }
    for (auto& t : adding) Begin(t);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      auto keep = active.at(t->id);
      active.erase(t->id);
      Complete(keep, msg->data.result);  // may start the transfer's next request
    }
    {
      std::lock_guard lock(mutex);
      for (auto& [id, t] : active) {
        if (t->fetchingIndex) continue;
        // A resumed download counts the bytes it already had.
        curl_off_t received = 0, total = -1;
        curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        curl_off_t base = t->file.Begun() ? curl_off_t(t->file.Base()) : 0;
        t->report.received = base + received;
        t->report.total = total >= 0 ? base + total : -1;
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
