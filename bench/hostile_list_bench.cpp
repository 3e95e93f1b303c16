// hostile_list_bench
// The app's peak memory when the content server answers the banner list with a 300 MB body, with
// and without a Content-Length, against its peak on an ordinary list and against plain libcurl
// keeping the same body in memory. Each runs in a process of its own, so that its peak resident
// memory is its own. Exits 1 when the app's peak on the 300 MB list reaches 200 MB.
#include <curl/curl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/hostile_server.h"

namespace {

namespace fs = std::filesystem;
using orv::test::HostileResponse;
using orv::test::HostileServer;

constexpr uint64_t kListBytes = uint64_t(300) << 20;
constexpr double kLimitMegabytes = 200;

double PeakMegabytes(const rusage& usage) { return double(usage.ru_maxrss) / 1024; }

// The headless app until its carousel has started, which needs the list settled one way or other.
double AppPeak(const std::string& server, const fs::path& folder) {
  fs::path script = folder / "banners.txt";
  std::ofstream(script) << "wait 1.2\nclick OpeningApp.Button\nframes 1\nuntil BannerManager.loadingIcon.active == false\n";
  fs::path data = folder / "data";
  fs::remove_all(data);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::chdir(ORVANTA_SOURCE_DIR);
    ::execl(ORVANTA_PROGRAM, ORVANTA_PROGRAM, "--headless", "--data-dir", data.c_str(), "--server", server.c_str(),
            "--script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "the app's run failed (%d)\n", status);
  return PeakMegabytes(usage);
}

size_t Keep(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Plain libcurl doing the same request, keeping the body as a client without a cap does.
double PlainCurlPeak(const std::string& url) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    ::_exit(result == CURLE_OK && body.size() == kListBytes ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return PeakMegabytes(usage);
}

}  // namespace

int main() {
  HostileServer huge, announced, ordinary;
  huge.Serve("/OrvantaSelu/banner.php", {.body = "a.png;", .repeatTo = kListBytes, .noLength = true});
  announced.Serve("/OrvantaSelu/banner.php", {.body = "a.png;", .repeatTo = kListBytes});
  ordinary.Serve("/OrvantaSelu/banner.php", {.body = ""});
  fs::path folder = fs::temp_directory_path() / ("hostile-list-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);

  const double base = AppPeak(ordinary.BaseAddress(), folder);
  const double unannounced = AppPeak(huge.BaseAddress(), folder);
  const double withLength = AppPeak(announced.BaseAddress(), folder);
  const double plain = PlainCurlPeak(huge.BaseAddress() + "/OrvantaSelu/banner.php");
  fs::remove_all(folder);

  std::printf("peak resident memory, MB (the list is %llu MB)\n", static_cast<unsigned long long>(kListBytes >> 20));
  std::printf("  app, empty list                    %8.1f\n", base);
  std::printf("  app, 300 MB list, no length        %8.1f\n", unannounced);
  std::printf("  app, 300 MB list, length announced %8.1f\n", withLength);
  std::printf("  plain libcurl keeping the body     %8.1f\n", plain);
  const bool ok = unannounced < kLimitMegabytes && withLength < kLimitMegabytes;
  std::printf("app peak on the 300 MB list %.1f MB (target below %.0f MB): %s\n", std::max(unannounced, withLength),
              kLimitMegabytes, ok ? "met" : "NOT met");
  return ok ? 0 : 1;
}
