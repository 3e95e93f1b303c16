// The error of a scene file that cannot load, and the place in a file that it names:
// "sample/main/menu.json: /objects/0/components/1/onClick/0: unknown handler ...".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

// A file and a JSON pointer into it.
struct JsonPlace {
  std::string file;
  std::string pointer;  // empty for the whole document

  JsonPlace Key(std::string_view key) const {
    std::string escaped;
    for (char c : key) {
      if (c == '~')
        escaped += "~0";
      else if (c == '/')
        escaped += "~1";
      else
        escaped += c;
    }
    return {file, pointer + "/" + escaped};
  }
  JsonPlace Index(size_t index) const { return {file, pointer + "/" + std::to_string(index)}; }
  std::string Describe() const { return file + ": " + (pointer.empty() ? "/" : pointer); }
};

class SceneFileError : public std::runtime_error {
 public:
  SceneFileError(const JsonPlace& place, const std::string& reason)
      : std::runtime_error(place.Describe() + ": " + reason) {}
  // For failures of a whole file: unreadable, not JSON.
  SceneFileError(const std::string& file, const std::string& reason) : std::runtime_error(file + ": " + reason) {}
};

}  // namespace orv
