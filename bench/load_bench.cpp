// load_bench [--clients N] [--mb MB]
// Many app clients downloading the published sample packages at once, on loopback, from nginx
// (the way content is served at scale) and from the embedded content server. Each client is an
// HTTP client of its own (its own I/O thread, as in one app) that downloads every sample package
// for one platform suffix plus one larger package of MB megabytes, one after another (200
// transfers at once), polled as frames would. Every file is checked against the published index (size and SHA-256). Prints per
// server: the aggregate throughput, the slowest client's time and the peak memory per client (the
// growth of this process's peak resident memory over its start, divided by the clients).
// Exits 1 when a file arrives damaged or a run does not end within its time limit, 2 when
// something cannot run. nginx missing: its run is left out.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/content_publish.h"
#include "backends/linux/content_server.h"
#include "backends/linux/http_curl.h"
#include "backends/linux/package_index.h"
#include "backends/linux/sha256.h"
#include "bench_support.h"
#include "support/nginx_server.h"

namespace {

namespace fs = std::filesystem;
using orv::bench::ResetPeak;
using orv::bench::StatusKb;
using Clock = std::chrono::steady_clock;

constexpr auto kRunLimit = std::chrono::seconds(300);
const char* const kSuffixes[] = {".pc", ".andro", ".ios"};

struct Options {
  int clients = 200;
  int megabytes = 4;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Incompressible bytes as one more published package, entered into its kind's index.
bool AddLargePackage(const fs::path& site, int megabytes) {
  const fs::path dir = site / "OrvantaSelu/VirtualTour";
  std::string error;
  auto index = orv::ParsePackageIndex(ReadAll(dir / orv::kPackageIndexFile), &error);
  if (!index) return false;
  if (!orv::bench::WriteIncompressibleFile(dir / "LoadTest.pc", megabytes)) return false;
  auto digest = orv::DigestFile((dir / "LoadTest.pc").string());
  if (!digest) return false;
  for (const char* suffix : kSuffixes) {
    if (std::string(suffix) != ".pc") fs::copy_file(dir / "LoadTest.pc", dir / ("LoadTest" + std::string(suffix)));
    (*index)["LoadTest" + std::string(suffix)] = {digest->size, digest->sha256};
  }
  std::ofstream(dir / orv::kPackageIndexFile) << orv::PackageIndexJson(*index);
  return true;
}

struct File {
  std::string path;  // below OrvantaSelu/, "VirtualTour/LoadTest.pc"
  orv::IndexEntry expected;
};

// Every indexed package file of one suffix.
std::vector<File> FilesFor(const fs::path& site, const std::string& suffix) {
  std::vector<File> files;
  for (const char* kind : {"VirtualTour", "InteractiveObject"}) {
    std::string error;
    auto index = orv::ParsePackageIndex(ReadAll(site / "OrvantaSelu" / kind / orv::kPackageIndexFile), &error);
    if (!index) continue;
    for (const auto& [name, entry] : *index)
      if (name.ends_with(suffix)) files.push_back({std::string(kind) + "/" + name, entry});
  }
  return files;
}

struct Result {
  double seconds = 0;
  double slowestClient = 0;
  uint64_t bytes = 0;
  int64_t peakPerClientKb = 0;
  int damaged = 0;
  int failed = 0;
  bool timedOut = false;
};

Result RunClients(const std::string& base, const fs::path& site, const fs::path& devices, const Options& options) {
  Result result;
  fs::remove_all(devices);
  std::vector<std::vector<File>> plan;
  for (const char* suffix : kSuffixes) plan.push_back(FilesFor(site, suffix));
  int64_t baseline = StatusKb("VmRSS");
  ResetPeak();

  struct Client {
    std::unique_ptr<orv::CurlHttpClient> http;
    std::vector<orv::WebRequest> requests;
    std::vector<std::string> targets;
    const std::vector<File>* files = nullptr;
    double seconds = -1;
  };
  std::vector<Client> clients(size_t(options.clients));
  auto start = Clock::now();
  for (size_t i = 0; i < clients.size(); ++i) {
    Client& c = clients[i];
    c.files = &plan[i % plan.size()];
    c.http = std::make_unique<orv::CurlHttpClient>();
    fs::path device = devices / std::to_string(i);
    fs::create_directories(device);
    for (const File& f : *c.files) c.targets.push_back((device / fs::path(f.path).filename()).string());
  }
  // One download after another in each client, as a user takes them: one transfer a client.
  auto next = [&](Client& c) {
    const File& f = (*c.files)[c.requests.size()];
    c.requests.push_back(c.http->Download(base + "/OrvantaSelu/" + f.path, c.targets[c.requests.size()]));
  };
  for (Client& c : clients) next(c);
  size_t open = clients.size();
  while (open > 0) {
    if (Clock::now() - start > kRunLimit) {
      result.timedOut = true;
      break;
    }
    for (Client& c : clients) {
      if (c.seconds >= 0) continue;
      c.http->Poll();
      if (!c.requests.back().Done()) continue;
      if (c.requests.size() < c.files->size()) {
        next(c);
      } else {
        c.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        --open;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.peakPerClientKb = (StatusKb("VmHWM") - baseline) / options.clients;
  for (Client& c : clients) {
    result.slowestClient = std::max(result.slowestClient, c.seconds);
    for (size_t k = 0; k < c.files->size(); ++k) {
      if (k >= c.requests.size()) {
        result.failed++;
        continue;
      }
      if (!c.requests[k].Done() || !c.requests[k].Succeeded()) {
        if (result.failed++ == 0)
          std::fprintf(stderr, "load_bench: %s: %s\n", c.targets[k].c_str(), c.requests[k].Error().c_str());
        continue;
      }
      auto digest = orv::DigestFile(c.targets[k]);
      const orv::IndexEntry& expected = (*c.files)[k].expected;
      if (!digest || digest->size != expected.size || digest->sha256 != expected.sha256) {
        result.damaged++;
        continue;
      }
      result.bytes += digest->size;
    }
  }
  clients.clear();
  fs::remove_all(devices);
  return result;
}

void Print(const char* server, const Result& r, const Options& o) {
  std::printf("%-9s %d clients  %8.1f MB/s aggregate  slowest client %6.2f s  peak %6lld kB per client  "
              "%d failed  %d damaged%s\n",
              server, o.clients, double(r.bytes) / (1 << 20) / r.seconds, r.slowestClient,
              static_cast<long long>(r.peakPerClientKb), r.failed, r.damaged, r.timedOut ? "  TIMED OUT" : "");
}

bool Good(const Result& r) { return r.failed == 0 && r.damaged == 0 && !r.timedOut; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--clients" && i + 1 < argc) {
      options.clients = std::atoi(argv[++i]);
    } else if (arg == "--mb" && i + 1 < argc) {
      options.megabytes = std::atoi(argv[++i]);
    } else {
      options.clients = 0;
    }
  }
  if (options.clients < 1 || options.clients > 1000 || options.megabytes < 1) {
    std::fprintf(stderr, "usage: load_bench [--clients 1..1000] [--mb MB]\n");
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "orvanta-load-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 2;
  const fs::path dir = pattern, site = dir / "site", devices = dir / "devices";
  int code = 0;
  orv::PublishReport published = orv::PublishContent(ORVANTA_SOURCE_DIR "/sample", site.string());
  if (!published.problems.empty() || !AddLargePackage(site, options.megabytes)) {
    std::fprintf(stderr, "load_bench: cannot publish the sample content\n");
    code = 2;
  }
  if (code == 0) {
    size_t perClient = FilesFor(site, ".pc").size();
    std::printf("each client: %zu packages one after another (the sample's and one of %d MB), all checked by "
                "SHA-256\n",
                perClient, options.megabytes);
    orv::test::NginxServer nginx;
    if (orv::test::NginxServer::Program().empty()) {
      std::printf("nginx     not installed, left out\n");
    } else if (std::string error = nginx.Start({.root = site.string()}); !error.empty()) {
      std::fprintf(stderr, "load_bench: %s\n", error.c_str());
      code = 2;
    } else {
      Result r = RunClients(nginx.BaseAddress(), site, devices, options);
      Print("nginx", r, options);
      if (!Good(r)) code = 1;
      nginx.Stop();
    }
    orv::ContentServer embedded({.root = site.string()});
    if (!embedded.Start()) {
      std::fprintf(stderr, "load_bench: %s\n", embedded.Error().c_str());
      code = 2;
    } else {
      Result r = RunClients(embedded.BaseAddress(), site, devices, options);
      Print("embedded", r, options);
      if (!Good(r) && code == 0) code = 1;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return code;
}
