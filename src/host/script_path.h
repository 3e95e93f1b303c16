// Script paths: `Controller.field[index].field…` followed by properties of what they reach
// (`.active`, `.text`, `.child[2]`, `.float[nightBlend]`, a component by type name, any reflected
// field of a component, `.x` of a vector ...). Resolution goes through reflection, so every
// field a controller declares is reachable without further code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/script_value.h"
#include "platform/scene.h"

namespace orv::script {

struct Target {
  enum class Kind { Object, Component, Field, Property, None };
  Kind kind = Kind::None;
  Object* object = nullptr;
  Component* component = nullptr;
  const TypeDesc* type = nullptr;  // Field
  void* ptr = nullptr;             // Field
  std::function<ScriptValue()> get;                                   // Property
  std::function<std::string(const ScriptValue&)> set;                 // Property; returns an error
};

// Resolves a path in the current scene. A script error (unknown name, index out of range,
// bad syntax) returns nullopt with the reason. A none reference on the way yields a None
// target: it reads as none.
std::optional<Target> Resolve(std::string_view path, std::string* error);
ScriptValue Read(const Target& target);
// Returns an error text, empty on success.
std::string Write(const Target& target, const ScriptValue& value);

}  // namespace orv::script
