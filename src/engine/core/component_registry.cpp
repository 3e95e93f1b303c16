/*
 * Maps names to component types and adds the built-in ones on the first look-up.
 */
#include <map>
#include <string>

#include "engine/core/builtin_parts.h"
#include "platform/scene.h"

namespace orv {
namespace {

std::map<std::string, ComponentType, std::less<>>& Registry() {
  static std::map<std::string, ComponentType, std::less<>> registry;
  return registry;
}

}  // namespace

bool RegisterComponentType(ComponentType type) {
  auto& r = Registry();
  // Copied first, because type is moved from in the call that also needs its name as key.
  std::string name = type.name;
  return r.emplace(std::move(name), std::move(type)).second;
}

const ComponentType* FindComponentType(std::string_view name) {
  // Runs once. A type registered before this keeps its name against a built-in one, since emplace
  // does not replace.
  static const bool builtins = (RegisterBuiltinComponents(), true);
  (void)builtins;
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

}  // namespace orv
