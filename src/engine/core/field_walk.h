// Walks reflected fields: lists a component's fields, and visits every object and component
// reference in a field tree (through arrays and records).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "platform/scene.h"

namespace orv {

struct FieldInfo {
  std::string name;
  const TypeDesc* type;
  void* ptr;
};

std::vector<FieldInfo> FieldsOf(Component& component);
std::vector<FieldInfo> FieldsOfRecord(const TypeDesc& record, void* ptr);
// Handlers a component declares, by name.
std::vector<std::pair<std::string, HandlerDesc>> HandlersOf(Component& component);

// Calls visit(type, ptr) for every ObjectRef and ComponentRef field reachable from a field.
void ForEachReference(const TypeDesc& type, void* ptr, const std::function<void(const TypeDesc&, void*)>& visit);

}  // namespace orv
