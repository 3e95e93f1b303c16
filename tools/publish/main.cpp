// orvanta-publish SRC OUT
// Turns a content source folder (content/ and packages/KIND/NAME/) into the folder a static web
// server serves: content/'s files, every package packed and checked for each platform suffix, and
// an index.json per package kind with each package file's size and SHA-256. OUT is replaced whole,
// and only when everything was packed; prints every problem and exits 1 otherwise.
#include <cstdio>
#include <string>

#include "backends/linux/content_publish.h"
#include "tool_command_line.h"

int main(int argc, char** argv) {
  CLI::App app("Turns a content source folder into the folder a static web server serves.", "orvanta-publish");
  orv::tools::AddVersion(app);
  std::string source, out;
  app.add_option("SRC", source, "The source: content/ (copied as it is) and packages/KIND/NAME/ with a manifest.json each")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("OUT", out, "The folder to write, replaced whole only when everything was packed")->required();
  if (auto exit = orv::tools::ParseCommandLine(app, argc, argv)) return *exit;
  orv::PublishReport report = orv::PublishContent(source, out);
  for (const std::string& p : report.problems) std::fprintf(stderr, "orvanta-publish: %s\n", p.c_str());
  if (!report.problems.empty()) {
    std::fprintf(stderr, "orvanta-publish: %zu problem(s), %s not written\n", report.problems.size(), out.c_str());
    return 1;
  }
  std::printf("%s: %d packages, %d files\n", out.c_str(), report.packages, report.files);
  return 0;
}
