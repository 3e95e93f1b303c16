// The server's lists: entries separated by ";", empty ones kept ("a;;b;" is four entries, the
// last one empty), so that an entry's place in the list keeps its meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    entries.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return entries;
    start = end + 1;
  }
}

}  // namespace orv
