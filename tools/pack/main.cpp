// orvanta-pack DIR OUT.pc      builds a content package from a folder holding manifest.json
// orvanta-pack --check FILE    opens a package the way the app does and takes every entry
// Prints the entries by kind with their sizes, or every problem found; exits 1 on problems.
// The same file serves the ".pc", ".andro" and ".ios" names.
#include <cstdio>
#include <string>

#include "backends/linux/package_writer.h"

namespace {

constexpr const char* kUsage = "usage: orvanta-pack DIR OUT.pc\n       orvanta-pack --check FILE\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}
bool AsksForHelp(int argc, char** argv) {
  return argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
}


int Print(const std::string& what, const orv::PackageReport& report) {
  if (!report.problems.empty()) {
    for (const std::string& p : report.problems) std::fprintf(stderr, "%s: %s\n", what.c_str(), p.c_str());
    std::fprintf(stderr, "%s: %zu problem(s)\n", what.c_str(), report.problems.size());
    return 1;
  }
  std::printf("%s: %llu bytes\n", what.c_str(), static_cast<unsigned long long>(report.packageBytes));
  for (const auto& [kind, total] : report.kinds)
    std::printf("  %-9s %5d entries %12llu bytes\n", orv::KindName(kind).c_str(), total.entries,
                static_cast<unsigned long long>(total.bytes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) return std::fputs(kUsage, stdout) < 0;
  if (argc != 3) return Usage();
  std::string first = argv[1], second = argv[2];
  if (first == "--check") return Print(second, orv::CheckPackage(second));
  if (first.starts_with("-")) return Usage();
  return Print(second, orv::PackFolder(first, second));
}
