// orvanta-publish SRC OUT
// Turns a content source folder (content/ and packages/KIND/NAME/) into the folder a static web
// server serves: content/'s files, every package packed and checked for each platform suffix, and
// an index.json per package kind with each package file's size and SHA-256. OUT is replaced whole,
// and only when everything was packed; prints every problem and exits 1 otherwise.
#include <cstdio>
#include <string>

#include "backends/linux/content_publish.h"

namespace {

constexpr const char* kUsage = "usage: orvanta-publish SRC OUT\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    return std::fputs(kUsage, stdout) < 0;
  if (argc != 3 || std::string(argv[1]).starts_with("-") || std::string(argv[2]).starts_with("-")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  orv::PublishReport report = orv::PublishContent(argv[1], argv[2]);
  for (const std::string& p : report.problems) std::fprintf(stderr, "orvanta-publish: %s\n", p.c_str());
  if (!report.problems.empty()) {
    std::fprintf(stderr, "orvanta-publish: %zu problem(s), %s not written\n", report.problems.size(), argv[2]);
    return 1;
  }
  std::printf("%s: %d packages, %d files\n", argv[2], report.packages, report.files);
  return 0;
}
