// orvanta-pack [--tour|--showunit] [--suffix S] DIR OUT   builds a content package from a folder
//     holding manifest.json, as OUT.pc, OUT.andro and OUT.ios (one file, three names; OUT may end
//     in a suffix already), or only as OUT + S with --suffix, and records the files written in the
//     index.json beside them, so that a served folder stays one the app's downloads check out
// orvanta-pack [--tour|--showunit] --check FILE            opens a package the way the app does,
//     takes every entry and checks the entry names the app looks up
// The package's kind comes from its folder (VirtualTour/ or InteractiveObject/) unless given; its
// name N from the file name. Prints the entries by kind with their sizes, or every problem found;
// exits 1 on problems.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "backends/linux/content_publish.h"
#include "tool_command_line.h"

namespace {

int Print(const std::string& what, const orv::PackageReport& report) {
  for (const std::string& n : report.notes) std::fprintf(stderr, "%s: note: %s\n", what.c_str(), n.c_str());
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

std::string WithoutSuffix(const std::string& out) {
  for (const char* s : orv::kPlatformSuffixes) {
    std::string suffix = s;
    if (out.size() > suffix.size() && out.ends_with(suffix)) return out.substr(0, out.size() - suffix.size());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Builds a content package from a folder holding manifest.json, or checks a package file.",
               "orvanta-pack");
  orv::tools::AddVersion(app);
  orv::PackageIdentity identity;
  std::string suffix, checked;
  std::vector<std::string> paths;
  bool isTour = false, isShowUnit = false;
  auto* tour = app.add_flag("--tour", isTour, "The package is a tour (else told from its folder: VirtualTour/)");
  auto* showUnit = app.add_flag("--showunit", isShowUnit, "The package is a show unit (else told from its folder: InteractiveObject/)");
  tour->excludes(showUnit);
  auto* only = app.add_option("--suffix", suffix, "Writes only OUT + this platform suffix, not all three")
                   ->check(CLI::IsMember({".pc", ".andro", ".ios"}));
  auto* check = app.add_option("--check", checked,
                               "Opens the package FILE as the app does, takes every entry and checks the entry names "
                               "the app looks up, instead of packing")
                    ->type_name("FILE")
                    ->excludes(only);
  app.add_option("DIR OUT", paths,
                 "The package source folder and the packed file's name (OUT.pc, OUT.andro and OUT.ios, recorded "
                 "in the index.json beside them)")
      ->expected(2)
      ->excludes(check);
  if (auto exit = orv::tools::ParseCommandLine(app, argc, argv)) return *exit;
  if (isTour) identity.content = orv::PackageContent::Tour;
  if (isShowUnit) identity.content = orv::PackageContent::ShowUnit;
  if (!checked.empty()) {
    identity.name = orv::PackageNameOfPath(checked);
    if (identity.content == orv::PackageContent::Unknown) identity.content = orv::ContentOfPath(checked);
    return Print(checked, orv::CheckPackage(checked, identity));
  }
  if (paths.size() != 2) return orv::tools::WrongArguments(app, "DIR and OUT are needed, or --check FILE");
  const std::string base = WithoutSuffix(paths[1]);
  identity.name = orv::PackageNameOfPath(base + ".pc");
  // The kind from the folder the source folder is in (packages/VirtualTour/N), else from OUT's.
  if (identity.content == orv::PackageContent::Unknown)
    identity.content = orv::ContentOfPath((std::filesystem::path(paths[0]).lexically_normal() / "").parent_path().string());
  if (identity.content == orv::PackageContent::Unknown) identity.content = orv::ContentOfPath(base + ".pc");
  const std::filesystem::path folder = std::filesystem::path(base).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  orv::PackageIndex written;
  const std::string first = base + (suffix.empty() ? ".pc" : suffix);
  int rc = Print(first, orv::PackForPlatforms(paths[0], base, identity, written, suffix));
  for (const auto& [name, entry] : written)
    if (folder / name != std::filesystem::path(first)) std::printf("%s: the same package\n", (folder / name).c_str());
  if (written.empty()) return rc;
  if (std::string why = orv::RecordInPackageIndex(folder.empty() ? "." : folder.string(), written); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  std::printf("%s: lists them with their sizes and SHA-256\n", (folder / orv::kPackageIndexFile).c_str());
  return rc;
}
