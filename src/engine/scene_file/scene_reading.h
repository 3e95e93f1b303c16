// Reading scene JSON: checked members, file names relative to a scene file, and parsing with the
// nesting bounded.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_walk.h"
#include "engine/scene_file/json_values.h"
#include "engine/scene_file/scene_file_error.h"
#include "platform/ui.h"

namespace orv::scene_reading {

using nlohmann::json;

const json* Member(const json& object, const char* key);
// Throws, naming the place, when `object` is no object or has a key outside `allowed`.
void CheckKeys(const json& object, const JsonPlace& place, std::initializer_list<std::string_view> allowed,
               const std::string& what);
const std::string& StringMember(const json& object, const char* key, const JsonPlace& place, const std::string& what);
const json& ArrayMember(const json& array, const JsonPlace& place);

// For values that name nothing: transforms, rectangles, flags, material properties.
void NoDefer(const TypeDesc&, void*, const json&, const JsonPlace&);

std::string Folder(const std::string& file);
std::string Join(const std::string& folder, const std::string& relative);
std::string Stem(const std::string& file);
std::string ReadText(const std::string& path);
json ParseJson(const std::string& name, const std::string& text);

std::string ComponentNames(const Object& o);
// The fields "rect" sets: those of the panel rectangle, not of the transform it extends.
std::vector<FieldInfo> RectFields(PanelRect& rect);

}  // namespace orv::scene_reading
