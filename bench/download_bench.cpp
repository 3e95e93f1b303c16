// download_bench [--sizes MB,MB,...] [--rounds N]
// Downloads packages of each size on loopback, alternately with the app's HTTP client (streamed
// to a file beside the device path, flushed, renamed into place) and with the curl command-line
// tool (-o FILE, then the file flushed, so both end with the same file on disk), from two servers:
// the app's embedded content server and a plain sendfile server, so that the server is never the
// bottleneck. Prints the median throughput of each, their ratio and the app's peak resident
// memory during its downloads. Exits 1 when the app is below 0.95 of curl at any size from
// either server or when its peak grows with the package size. The test files live in a
// temporary folder below TMPDIR that is removed afterwards; TMPDIR=/dev/shm takes the disk out
// of the timings.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/content_server.h"
#include "backends/linux/http_curl.h"
#include "bench_support.h"
#include "curl_command.h"
#include "sendfile_server.h"

namespace {

namespace fs = std::filesystem;
using orv::bench::ResetPeak;
using orv::bench::StatusKb;
using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 0.95;
constexpr int64_t kPeakGrowthLimitKb = 8 * 1024;

struct Options {
  std::vector<int> sizesMb{50, 500};
  int rounds = 5;
};

bool ParseArgs(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      o->rounds = std::atoi(argv[++i]);
      if (o->rounds < 1) return false;
    } else if (arg == "--sizes" && i + 1 < argc) {
      o->sizesMb.clear();
      std::string list = argv[++i];
      for (size_t start = 0; start <= list.size();) {
        size_t end = std::min(list.find(',', start), list.size());
        int mb = std::atoi(list.substr(start, end - start).c_str());
        if (mb < 1) return false;
        o->sizesMb.push_back(mb);
        start = end + 1;
      }
      std::sort(o->sizesMb.begin(), o->sizesMb.end());
    } else {
      return false;
    }
  }
  return true;
}

struct AppRun {
  double seconds = -1;
  int64_t peakKb = -1;
};

// The app's way: Download() streams into the file on the client's I/O thread; the frame loop only
// polls. Polled every millisecond here, so the time measured is the transfer's and not a frame's.
AppRun AppDownload(orv::CurlHttpClient& http, const std::string& url, const fs::path& out) {
  AppRun run;
  ResetPeak();
  auto start = Clock::now();
  orv::WebRequest request = http.Download(url, out.string());
  while (!request.Done()) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakKb = StatusKb("VmHWM");
  if (!request.Succeeded()) {
    std::fprintf(stderr, "download_bench: app download failed: %s\n", request.Error().c_str());
    return run;
  }
  run.seconds = seconds;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct SizeResult {
  std::string server;
  int megabytes = 0;
  double curlMbps = 0, appMbps = 0;
  int64_t peakKb = 0;
};

// Measures every size from one server; 0, or 2 when a download failed.
int MeasureServer(const Options& options, const char* name, const std::string& base, const fs::path& device,
                  orv::CurlHttpClient& http, std::vector<SizeResult>* results) {
  for (int mb : options.sizesMb) {
    std::string url = base + "/OrvantaSelu/VirtualTour/bench" + std::to_string(mb) + ".pc";
    std::vector<double> curlSeconds, appSeconds;
    int64_t peakKb = 0;
    for (int r = 0; r < options.rounds; ++r) {
      double c = orv::bench::CurlDownload(url, device / "curl.pc");
      AppRun a = AppDownload(http, url, device / "app.pc");
      std::error_code ec;
      bool sameSize = fs::file_size(device / "app.pc", ec) == uintmax_t(mb) << 20;
      fs::remove(device / "curl.pc", ec);
      fs::remove(device / "app.pc", ec);
      if (c < 0 || a.seconds < 0 || !sameSize) {
        std::fprintf(stderr, "download_bench: a %d MB download from the %s server failed (curl %s, app %s)\n", mb,
                     name, c < 0 ? "failed" : "ok", a.seconds < 0 ? "failed" : sameSize ? "ok" : "wrong size");
        return 2;
      }
      curlSeconds.push_back(c);
      appSeconds.push_back(a.seconds);
      peakKb = std::max(peakKb, a.peakKb);
    }
    SizeResult s{.server = name, .megabytes = mb, .curlMbps = mb / Median(curlSeconds),
                 .appMbps = mb / Median(appSeconds), .peakKb = peakKb};
    std::printf("%-9s %5d MB  curl %8.1f MB/s  app %8.1f MB/s  ratio %.3f (target %.2f)  app peak %lld kB\n", name,
                mb, s.curlMbps, s.appMbps, s.appMbps / s.curlMbps, kTargetRatio, static_cast<long long>(s.peakKb));
    results->push_back(s);
  }
  return 0;
}

// Measures every size from both servers; 0, or 2 when something could not run.
int Measure(const Options& options, const fs::path& dir, std::vector<SizeResult>* results) {
  const fs::path content = dir / "content", device = dir / "device";
  fs::create_directories(device);
  for (int mb : options.sizesMb) {
    if (!orv::bench::WriteIncompressibleFile(content / "OrvantaSelu/VirtualTour" / ("bench" + std::to_string(mb) + ".pc"), mb)) {
      std::fprintf(stderr, "download_bench: cannot write the %d MB test file\n", mb);
      return 2;
    }
  }
  orv::ContentServer embedded({.root = content.string()});
  if (!embedded.Start()) {
    std::fprintf(stderr, "download_bench: %s\n", embedded.Error().c_str());
    return 2;
  }
  orv::bench::SendfileServer plain(content.string());
  if (!plain.Start()) {
    std::fprintf(stderr, "download_bench: the sendfile server cannot listen\n");
    return 2;
  }
  orv::CurlHttpClient http;
  bool peakResets = ResetPeak();
  std::printf("loopback download, median of %d rounds; peak = VmHWM during the app's downloads%s\n",
              options.rounds, peakResets ? "" : " (not resettable: process peak so far)");
  std::printf("baseline VmRSS %lld kB\n", static_cast<long long>(StatusKb("VmRSS")));
  if (int code = MeasureServer(options, "embedded", embedded.BaseAddress(), device, http, results)) return code;
  return MeasureServer(options, "sendfile", plain.BaseAddress(), device, http, results);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fprintf(stderr, "usage: download_bench [--sizes MB,MB,...] [--rounds N]\n");
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "orvanta-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "download_bench: cannot create a temporary folder\n");
    return 2;
  }
  std::vector<SizeResult> results;
  int code = Measure(options, pattern, &results);
  std::error_code ec;
  fs::remove_all(pattern, ec);
  if (code != 0) return code;

  bool ok = true;
  for (const SizeResult& r : results) ok = ok && r.appMbps / r.curlMbps >= kTargetRatio;
  int64_t smallestPeak = results.front().peakKb, largestPeak = results.front().peakKb;
  for (const SizeResult& r : results) {
    if (r.megabytes == results.front().megabytes) smallestPeak = std::min(smallestPeak, r.peakKb);
    if (r.megabytes == options.sizesMb.back()) largestPeak = std::max(largestPeak, r.peakKb);
  }
  int64_t growthKb = largestPeak - smallestPeak;
  std::printf("every ratio at least %.2f: %s; peak growth %d MB -> %d MB: %lld kB (limit %lld kB)\n", kTargetRatio,
              ok ? "yes" : "no", options.sizesMb.front(), options.sizesMb.back(), static_cast<long long>(growthKb),
              static_cast<long long>(kPeakGrowthLimitKb));
  return ok && growthKb <= kPeakGrowthLimitKb ? 0 : 1;
}
