// Publishing: turns a content source folder into the folder a static web server serves as the
// content server's address space.
//
// The source holds content/ (lists, link pages, banners, brochures: copied as they are) and
// packages/KIND/NAME/ with a manifest.json each (KIND is VirtualTour or InteractiveObject). The
// result holds content/'s files, every package packed and checked as OrvantaSelu/KIND/NAME with
// each platform suffix (".pc", ".andro", ".ios"), and OrvantaSelu/KIND/index.json with every
// package file's size and SHA-256.
//
// The result is assembled beside `out` and renamed onto it last, so a folder at `out` is always a
// complete publication; an earlier one there is replaced whole.
//
// Does not: upload, sign, or publish packages incrementally.
#pragma once

#include <string>
#include <vector>

namespace orv {

struct PublishReport {
  int packages = 0;                   // package sources packed
  int files = 0;                      // files in the result
  std::vector<std::string> problems;  // each naming its file; empty when `out` was written
};

PublishReport PublishContent(const std::string& source, const std::string& out);

}  // namespace orv
