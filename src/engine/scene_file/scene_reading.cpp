#include "engine/scene_file/scene_reading.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv::scene_reading {
namespace {

// Deeper than any authored tree needs, and shallow enough for every recursive walk over it.
constexpr size_t kMaxNesting = 256;

struct TooDeep {};

// Where the parser is: the containers open around it. Kept outside the callback, which the parser
// copies, so that a failure can be placed after the parser gave up.
struct ParsePosition {
  struct Frame {
    bool array = false;
    size_t elements = 0;  // elements ended: the index of the one being read
    std::string key;
  };
  std::vector<Frame> frames;

  // The element being read in each container: an object's last key, an array's next index.
  std::string Place() const {
    std::string place;
    for (const Frame& f : frames) place += "/" + (f.array ? std::to_string(f.elements) : f.key);
    return place;
  }
};

// Stops the parser, before the document is built, at a container nested deeper than the limit.
class NestingLimit {
 public:
  explicit NestingLimit(ParsePosition& position) : position_(&position) {}
  bool operator()(int, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    auto& frames = position_->frames;
    switch (event) {
      case E::object_start:
      case E::array_start:
        if (frames.size() >= kMaxNesting) throw TooDeep{};
        frames.push_back({event == E::array_start});
        break;
      case E::object_end:
      case E::array_end:
        frames.pop_back();
        EndElement();
        break;
      case E::key:
        frames.back().key = parsed.get<std::string>();
        break;
      case E::value:
        EndElement();
        break;
    }
    return true;
  }

 private:
  // A value or a container ended: the next element of an array begins.
  void EndElement() {
    if (!position_->frames.empty() && position_->frames.back().array) ++position_->frames.back().elements;
  }
  ParsePosition* position_;
};

// The parser's message without its "[json.exception.NAME] " prefix.
std::string Reason(const json::exception& e) {
  std::string what = e.what();
  size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

// Null means the key is absent. A key whose value is JSON null still gives a pointer, to that null
// value.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void CheckKeys(const json& object, const JsonPlace& place, std::initializer_list<std::string_view> allowed,
               const std::string& what) {
  // Tested first because items() also runs over an array, with the indices as keys, and "0" would
  // then be reported as an unknown key.
  if (!object.is_object()) throw SceneFileError(place, "expected " + what + " (a JSON object)");
  for (auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string names;
    for (auto k : allowed) names += (names.empty() ? "" : ", ") + std::string(k);
    throw SceneFileError(place.Key(key), "unknown key \"" + key + "\" of " + what + " (keys: " + names + ")");
  }
}

// A missing key is reported at the object's own place, a wrong or empty value at the key's.
const std::string& StringMember(const json& object, const char* key, const JsonPlace& place, const std::string& what) {
  const json* v = Member(object, key);
  if (!v) throw SceneFileError(place, what + " needs \"" + key + "\"");
  if (!v->is_string() || v->get_ref<const std::string&>().empty())
    throw SceneFileError(place.Key(key), "expected a non-empty string");
  return v->get_ref<const std::string&>();
}

const json& ArrayMember(const json& array, const JsonPlace& place) {
  if (!array.is_array()) throw SceneFileError(place, "expected an array");
  return array;
}

void NoDefer(const TypeDesc&, void*, const json&, const JsonPlace&) {}

std::string Folder(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

// Resolves ".." in the text only: "scenes/main" and "../shared/a.png" give "scenes/shared/a.png",
// whether or not the file exists. An empty folder, which Folder returns for a bare file name,
// leaves the relative path as it is, and an absolute second path replaces the folder.
std::string Join(const std::string& folder, const std::string& relative) {
  return (std::filesystem::path(folder) / relative).lexically_normal().string();
}

std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneFileError(path, "cannot read the file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

json ParseJson(const std::string& name, const std::string& text) {
  ParsePosition position;
  try {
    return json::parse(text, NestingLimit(position));
  } catch (const TooDeep&) {
    throw SceneFileError(JsonPlace{name, position.Place()},
                         "nested deeper than " + std::to_string(kMaxNesting) + " levels");
  } catch (const json::parse_error& e) {
    throw SceneFileError(name, Reason(e));
  } catch (const json::exception& e) {
    // A number too large for a double ("1e99999"): the text is JSON, its value is not.
    throw SceneFileError(JsonPlace{name, position.Place()}, Reason(e));
  }
}

std::string ComponentNames(const Object& o) {
  std::string names;
  for (auto& c : o.Components()) names += (names.empty() ? "" : ", ") + std::string(c->TypeName());
  return names;
}

std::vector<FieldInfo> RectFields(PanelRect& rect) {
  // Collected once, on the first call, from a throwaway Transform, and shared by later calls.
  static const std::vector<std::string> transformNames = [] {
    Transform probe;
    std::vector<std::string> names;
    for (auto& f : FieldsOf(probe)) names.push_back(f.name);
    return names;
  }();
  auto fields = FieldsOf(rect);
  // Fields are told apart by name alone, so a rectangle field named like one of the transform's
  // would be left out too.
  std::erase_if(fields, [&](const FieldInfo& f) {
    return std::find(transformNames.begin(), transformNames.end(), f.name) != transformNames.end();
  });
  return fields;
}


}  // namespace orv::scene_reading
