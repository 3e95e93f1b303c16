// Reflected field values to and from JSON, in the forms scene files use: numbers, strings, enums
// by name, vectors and colours as arrays, rotations as Euler angles in degrees, records as
// objects, arrays as arrays. References, assets and bindings name things that may be declared
// further on, so reading hands them to the caller; writing prints them as paths and names.
// Nothing here looks anything up in a scene.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/core/field_walk.h"
#include "engine/scene_file/scene_file_error.h"

namespace orv {

// Called for ObjectRef, ComponentRef, TemplateRef and AssetRef fields with a string value, and
// for Event fields once their bindings are parsed and stored.
using DeferValue =
    std::function<void(const TypeDesc& type, void* field, const nlohmann::json& value, const JsonPlace& place)>;

// Throws SceneFileError naming the place.
void ReadValue(const TypeDesc& type, void* field, const nlohmann::json& value, const JsonPlace& place,
               const DeferValue& defer);
// Sets the fields named by the object's keys, except `skip`; other keys are errors naming `owner`.
void ReadFields(const std::vector<FieldInfo>& fields, std::string_view owner, const nlohmann::json& object,
                const JsonPlace& place, const DeferValue& defer, const std::vector<std::string_view>& skip = {});

// Tasks print as "running" or null; assets without a name as {"type", and a texture's size}.
nlohmann::ordered_json WriteValue(const TypeDesc& type, const void* field);

std::string_view AssetTypeName(const Asset& asset);
// "Canvas/Panel#Text"
std::string ComponentPath(const Component& component);

}  // namespace orv
