/*
 * Turns the words and paths of a script line into numbers, objects and refusal messages, on top of
 * the value parser and the path resolver.
 */
#include "host/script_commands.h"

#include "host/script_path.h"

namespace orv::script {

std::optional<double> Number(const std::string& word) {
  std::string error;
  auto v = ParseValue(word, &error);
  if (!v || v->kind != ScriptValue::Kind::Number) return std::nullopt;
  return v->number;
}

Object* ObjectAt(const std::string& path, std::string* error) {
  auto target = Resolve(path, error);
  if (!target) return nullptr;
  // A component's target carries its object too, so a path to a component passes, while one that
  // ends on none fails.
  if (!target->object) {
    *error = path + " does not name an object";
    return nullptr;
  }
  return target->object;
}

std::string NotClickable(const std::string& path, const Object& o, const Control& s) {
  if (!o.ActiveInTree()) return path + " is not clickable: it is not active in the tree";
  if (!s.interactable) return path + " is not clickable: it is not interactable";
  return path + " is not clickable: a panel group above blocks it";
}

}  // namespace orv::script
