/*
 * Converts between JSON and the memory of reflected fields, with a TypeDesc's kind choosing the
 * form on both sides. ReadValue and ReadFields call each other to descend through arrays and
 * records, extending the JsonPlace at each step so that an error names the exact element. What
 * cannot be settled from the value alone goes to the caller's callback together with the field's
 * address, so that address has to stay valid until the caller has used it. WriteValue walks the
 * same structure in the other direction and needs no callback.
 */
#include "engine/scene_file/json_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/scene_file/binding_text.h"
#include "platform/frame.h"
#include "platform/ui.h"

namespace orv {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Words the value for error messages. The last return serves objects, the one kind of parsed JSON
// text not tested above it.
std::string KindOf(const json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a bool";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  return "an object";
}

// Being noreturn, it lets callers use the value straight after their check, without a return of
// their own.
[[noreturn]] void Mismatch(const JsonPlace& place, const std::string& wanted, const json& v) {
  throw SceneFileError(place, "expected " + wanted + ", got " + KindOf(v));
}

// Whole numbers are accepted too, since is_number covers integers. The range is tested on the
// double, before narrowing: 1e39 is refused because the largest float is about 3.4e38.
float ReadNumber(const json& v, const JsonPlace& place) {
  if (!v.is_number()) Mismatch(place, "a number", v);
  double d = v.get<double>();
  // Beyond this a float is infinite, and no position, size or speed is.
  if (std::abs(d) > std::numeric_limits<float>::max())
    throw SceneFileError(place, v.dump() + " is out of the range of a 32-bit float");
  return float(d);
}

// Vectors and colours are arrays of numbers of a fixed length.
template <size_t N>
std::array<float, N> ReadFloats(const json& v, const JsonPlace& place, const char* wanted) {
  if (!v.is_array() || v.size() != N) {
    // An array of the wrong length gets its own message, as "got an array" would not explain it:
    // [1, 2, 3] for a Vec2 gives "expected [x, y], got 3 values".
    if (v.is_array())
      throw SceneFileError(place, std::string("expected ") + wanted + ", got " + std::to_string(v.size()) + " values");
    Mismatch(place, wanted, v);
  }
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = ReadNumber(v[i], place.Index(i));
  return out;
}

// Each pair of hex digits becomes a channel from 0 to 1: "#FF8000" gives 1, 128/255 (about 0.502),
// 0 and alpha 1.
Color ReadHexColor(const std::string& s, const JsonPlace& place) {
  auto bad = [&]() -> SceneFileError {
    return SceneFileError(place, "bad colour \"" + s + "\", expected \"#RRGGBB\" or \"#RRGGBBAA\"");
  };
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) throw bad();
  // The short form sets only three channels, so the alpha placed here stays 1.
  float c[4] = {1, 1, 1, 1};
  // With 7 characters the loop runs for i = 0, 1, 2 and stops at 3, as 3 * 2 + 1 is not below 7;
  // with 9 it also reads the alpha pair.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned byte = 0;
    auto [end, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, byte, 16);
    // from_chars succeeds on a leading valid digit alone, so "1G" would pass as 1 if the end of
    // the parse were not compared too.
    if (ec != std::errc() || end != s.data() + 3 + i * 2) throw bad();
    c[i] = float(byte) / 255.f;
  }
  return {c[0], c[1], c[2], c[3]};
}

// Text and three-number arrays are handled first; the three-number form gets alpha 1. Array
// channels are not limited to 0..1, unlike those from hex text.
Color ReadColor(const json& v, const JsonPlace& place) {
  if (v.is_string()) return ReadHexColor(v.get<std::string>(), place);
  if (v.is_array() && v.size() == 3) {
    auto f = ReadFloats<3>(v, place, "[r, g, b]");
    return {f[0], f[1], f[2], 1};
  }
  if (!v.is_array() || v.size() != 4) Mismatch(place, "a colour [r, g, b, a], [r, g, b] or \"#RRGGBB\"", v);
  auto f = ReadFloats<4>(v, place, "[r, g, b, a]");
  return {f[0], f[1], f[2], f[3]};
}

// Judges the value and not its spelling: 3.0 is accepted as 3, while 3.5 is refused.
int32_t ReadInt(const json& v, const JsonPlace& place) {
  if (!v.is_number()) Mismatch(place, "an integer", v);
  double d = v.get<double>();
  if (d != std::floor(d)) throw SceneFileError(place, "expected an integer, got " + v.dump());
  // This has to come before the cast, because converting a double outside the int32_t range is
  // undefined behaviour. Both limits are exact as doubles, so 2147483647 passes and 2147483648
  // does not.
  if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
    throw SceneFileError(place, v.dump() + " is out of the range of a 32-bit integer");
  return int32_t(d);
}

std::string EnumNames(const std::vector<EnumEntry>& entries) {
  std::string names;
  for (auto& e : entries) names += (names.empty() ? "" : ", ") + e.name;
  return names;
}

// Matches the name exactly, including case. Numbers are refused even if an entry has that value,
// and the error lists the accepted names.
int32_t ReadEnum(const TypeDesc& type, const json& v, const JsonPlace& place) {
  if (!v.is_string()) Mismatch(place, "a name of " + EnumNames(type.enumEntries), v);
  std::string name = v.get<std::string>();
  for (auto& e : type.enumEntries)
    if (e.name == name) return e.value;
  throw SceneFileError(place, "unknown value \"" + name + "\", expected one of " + EnumNames(type.enumEntries));
}

void ReadEvent(Event& event, const json& v, const JsonPlace& place) {
  if (!v.is_array()) Mismatch(place, "an array of bindings", v);
  // The file's list replaces bindings the event already had. If a later entry is bad, the ones
  // parsed before it remain in the event when the error leaves.
  event.bindings.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_string()) Mismatch(place.Index(i), "a binding \"Controller.Handler(arguments)\"", v[i]);
    // ParseBinding knows nothing of the file, so its invalid_argument is rethrown with the entry's
    // place, such as ".../onClick/2" for the third binding.
    try {
      event.bindings.push_back(ParseBinding(v[i].get<std::string>()));
    } catch (const std::invalid_argument& e) {
      throw SceneFileError(place.Index(i), std::string("bad binding: ") + e.what());
    }
  }
}

// The float as JSON shows it: 0.1f prints as 0.1, not as the double nearest to it.
double Shortest(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  std::from_chars(buf, end, d);
  return d;
}

// Euler angles read back with rounding noise; three decimals are plenty for a dump.
double Degrees(float a) {
  double r = std::round(double(a) * 1000.0) / 1000.0;
  // Rounding can reach a full turn: 359.9996 becomes 360.0 and is written as 0.
  return r >= 360.0 ? r - 360.0 : r;
}

// The first entry with the value wins if several names share it. An empty view means that no entry
// has it.
std::string_view EnumName(const TypeDesc& type, int32_t value) {
  for (auto& e : type.enumEntries)
    if (e.value == value) return e.name;
  return {};
}

// A named asset is written as its bare name, the form a reference to it takes in a scene file. One
// without a name is described by an object instead.
ordered_json WriteAsset(const Asset* asset) {
  if (!asset) return nullptr;
  if (!asset->name.empty()) return asset->name;
  // The doubled braces make an object: the outer list holds one pair whose first element is a
  // string.
  ordered_json out{{"type", AssetTypeName(*asset)}};
  if (auto* t = dynamic_cast<const Texture*>(asset)) {
    out["width"] = t->width;
    out["height"] = t->height;
  }
  return out;
}

}  // namespace

// One short case per kind of field; long because the kinds are many.
void ReadValue(const TypeDesc& type, void* field, const json& v, const JsonPlace& place, const DeferValue& defer) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) Mismatch(place, "true or false", v);
      *static_cast<bool*>(field) = v.get<bool>();
      return;
    case FieldKind::Int:
      *static_cast<int32_t*>(field) = ReadInt(v, place);
      return;
    case FieldKind::Float:
      *static_cast<float*>(field) = ReadNumber(v, place);
      return;
    case FieldKind::Double:
      if (!v.is_number()) Mismatch(place, "a number", v);
      *static_cast<double*>(field) = v.get<double>();
      return;
    case FieldKind::String:
      if (!v.is_string()) Mismatch(place, "a string", v);
      *static_cast<std::string*>(field) = v.get<std::string>();
      return;
    case FieldKind::Enum: {
      int32_t value = ReadEnum(type, v, place);
      std::memcpy(field, &value, sizeof value);  // enums are 32-bit
      return;
    }
    case FieldKind::Vec2: {
      auto f = ReadFloats<2>(v, place, "[x, y]");
      *static_cast<Vec2*>(field) = {f[0], f[1]};
      return;
    }
    case FieldKind::Vec3: {
      auto f = ReadFloats<3>(v, place, "[x, y, z]");
      *static_cast<Vec3*>(field) = {f[0], f[1], f[2]};
      return;
    }
    case FieldKind::Vec4: {
      auto f = ReadFloats<4>(v, place, "[x, y, z, w]");
      *static_cast<Vec4*>(field) = {f[0], f[1], f[2], f[3]};
      return;
    }
    case FieldKind::Color:
      *static_cast<Color*>(field) = ReadColor(v, place);
      return;
    case FieldKind::Quat: {
      auto f = ReadFloats<3>(v, place, "Euler angles [x, y, z] in degrees");
      *static_cast<Quat*>(field) = Quat::Euler({f[0], f[1], f[2]});
      return;
    }
    case FieldKind::Array:
      if (!v.is_array()) Mismatch(place, "an array", v);
      // Sized once: deferred references keep pointers into the elements.
      type.resize(field, v.size());
      // Each element is read in place with its index added to the path, so a bad third element of
      // "/points" is reported at "/points/2".
      for (size_t i = 0; i < v.size(); ++i) ReadValue(*type.element, type.at(field, i), v[i], place.Index(i), defer);
      return;
    case FieldKind::Record:
      if (!v.is_object()) Mismatch(place, "an object", v);
      // FieldsOfRecord pairs the record's fields with their addresses inside this instance, which
      // is what ReadFields writes through.
      ReadFields(FieldsOfRecord(type, field), "the record", v, place, defer);
      return;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::TemplateRef:
      // Null needs no lookup, so the reference is cleared at once and the callback never sees it.
      // A string leaves the field untouched here.
      if (v.is_null()) {
        type.set(field, nullptr);
        return;
      }
      if (!v.is_string()) Mismatch(place, type.kind == FieldKind::TemplateRef ? "a template name" : "a path", v);
      defer(type, field, v, place);
      return;
    case FieldKind::AssetRef:
      if (v.is_null()) {
        // Assets are held by shared_ptr, so the setter is given the address of an empty one
        // instead of a null pointer.
        std::shared_ptr<Asset> none;
        type.set(field, &none);
        return;
      }
      if (!v.is_string()) Mismatch(place, "an asset name", v);
      defer(type, field, v, place);
      return;
    case FieldKind::Event:
      ReadEvent(*static_cast<Event*>(field), v, place);
      // The callback comes after the bindings are stored, so it can inspect the finished event. It
      // is called for an empty array as well.
      defer(type, field, v, place);
      return;
    case FieldKind::Task:
      throw SceneFileError(place, "a task is started by code and cannot be set in a scene file");
  }
}

// Driven by the keys present, so a field the object does not mention keeps its value. A throw
// leaves the fields handled before it already set.
void ReadFields(const std::vector<FieldInfo>& fields, std::string_view owner, const json& object,
                const JsonPlace& place, const DeferValue& defer, const std::vector<std::string_view>& skip) {
  if (!object.is_object()) Mismatch(place, "an object", object);
  for (auto& item : object.items()) {
    const std::string& key = item.key();
    const json& value = item.value();
    // Skipped keys are passed over before the lookup, so they need not be fields, and a field of
    // the same name cannot be set this way.
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
    if (it == fields.end()) {
      std::string names;
      for (auto& f : fields) names += (names.empty() ? "" : ", ") + f.name;
      throw SceneFileError(place.Key(key), "unknown field \"" + key + "\" of " + std::string(owner) +
                                               (names.empty() ? ", which has no fields" : " (fields: " + names + ")"));
    }
    ReadValue(*it->type, it->ptr, value, place.Key(key), defer);
  }
}

// Builds the value recursively without changing the field. References that are not set become
// null.
ordered_json WriteValue(const TypeDesc& type, const void* field) {
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(field);
    case FieldKind::Int:
      return *static_cast<const int32_t*>(field);
    case FieldKind::Float:
      return Shortest(*static_cast<const float*>(field));
    case FieldKind::Double:
      return *static_cast<const double*>(field);
    case FieldKind::String:
      return *static_cast<const std::string*>(field);
    case FieldKind::Enum: {
      int32_t value;
      std::memcpy(&value, field, sizeof value);
      std::string_view name = EnumName(type, value);
      // Falls back to the bare number, so an unnamed value still shows in the output.
      if (name.empty()) return value;  // a value the enum does not name
      return std::string(name);
    }
    case FieldKind::Vec2: {
      auto& v = *static_cast<const Vec2*>(field);
      // A braced list whose elements are not string-keyed pairs becomes a JSON array, here and in
      // the vector, colour and rotation cases below.
      return {Shortest(v.x), Shortest(v.y)};
    }
    case FieldKind::Vec3: {
      auto& v = *static_cast<const Vec3*>(field);
      return {Shortest(v.x), Shortest(v.y), Shortest(v.z)};
    }
    case FieldKind::Vec4: {
      auto& v = *static_cast<const Vec4*>(field);
      return {Shortest(v.x), Shortest(v.y), Shortest(v.z), Shortest(v.w)};
    }
    case FieldKind::Color: {
      auto& c = *static_cast<const Color*>(field);
      return {Shortest(c.r), Shortest(c.g), Shortest(c.b), Shortest(c.a)};
    }
    case FieldKind::Quat: {
      Vec3 e = static_cast<const Quat*>(field)->Angles();
      return {Degrees(e.x), Degrees(e.y), Degrees(e.z)};
    }
    case FieldKind::Array: {
      // Made an array explicitly, because a default-constructed value is null and an empty field
      // would then print as null instead of [].
      ordered_json out = ordered_json::array();
      // The element accessor takes a non-const pointer; the elements are only read through it.
      void* array = const_cast<void*>(field);
      for (size_t i = 0, n = type.size(field); i < n; ++i) out.push_back(WriteValue(*type.element, type.at(array, i)));
      return out;
    }
    case FieldKind::Record: {
      // ordered_json keeps insertion order, so the fields print in the order FieldsOfRecord gives
      // them.
      ordered_json out = ordered_json::object();
      for (auto& f : FieldsOfRecord(type, const_cast<void*>(field))) out[f.name] = WriteValue(*f.type, f.ptr);
      return out;
    }
    case FieldKind::ObjectRef: {
      auto* o = static_cast<const Object*>(type.get(field));
      return o ? ordered_json(o->Path()) : ordered_json(nullptr);
    }
    case FieldKind::ComponentRef: {
      auto* c = static_cast<const Component*>(type.get(field));
      return c ? ordered_json(ComponentPath(*c)) : ordered_json(nullptr);
    }
    case FieldKind::TemplateRef: {
      auto* t = static_cast<const Template*>(type.get(field));
      return t ? ordered_json(t->Name()) : ordered_json(nullptr);
    }
    case FieldKind::AssetRef:
      return WriteAsset(static_cast<const Asset*>(type.get(field)));
    case FieldKind::Event: {
      ordered_json out = ordered_json::array();
      for (auto& b : static_cast<const Event*>(field)->bindings) out.push_back(FormatBinding(b));
      return out;
    }
    case FieldKind::Task:
      return static_cast<const TaskHandle*>(field)->Running() ? ordered_json("running") : ordered_json(nullptr);
  }
  return nullptr;
}

// Tests the dynamic type from the top and returns at the first match, so a class derived from a
// listed one has to be tested before its base.
std::string_view AssetTypeName(const Asset& asset) {
  if (dynamic_cast<const Texture*>(&asset)) return Texture::kTypeName;
  if (dynamic_cast<const Sprite*>(&asset)) return Sprite::kTypeName;
  if (dynamic_cast<const AudioClip*>(&asset)) return AudioClip::kTypeName;
  if (dynamic_cast<const Material*>(&asset)) return Material::kTypeName;
  if (dynamic_cast<const Mesh*>(&asset)) return Mesh::kTypeName;
  return "Asset";
}

// Two components of the same type on one object give the same text.
std::string ComponentPath(const Component& component) {
  return component.GetObject().Path() + "#" + std::string(component.TypeName());
}

}  // namespace orv
