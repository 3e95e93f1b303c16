/*
 * Turns reflection callbacks into lists of fields and handlers, and uses those lists to walk
 * nested fields down to their references. The listed pointers lead into the live component or
 * record, so they are valid only while it stays in place.
 */
#include "engine/core/field_walk.h"

namespace orv {
namespace {

class Collector : public Reflector {
 public:
  std::vector<FieldInfo> fields;
  std::vector<std::pair<std::string, HandlerDesc>> handlers;
  void OnField(std::string_view name, const TypeDesc& type, void* field) override {
    fields.push_back({std::string(name), &type, field});
  }
  void OnHandler(std::string_view name, const HandlerDesc& h) override { handlers.emplace_back(std::string(name), h); }
};

}  // namespace

std::vector<FieldInfo> FieldsOf(Component& component) {
  Collector c;
  component.VisitFields(c);
  // A member of a local is not moved on return by itself; without std::move the list would be
  // copied.
  return std::move(c.fields);
}

std::vector<FieldInfo> FieldsOfRecord(const TypeDesc& record, void* ptr) {
  Collector c;
  record.reflect(ptr, c);
  return std::move(c.fields);
}

std::vector<std::pair<std::string, HandlerDesc>> HandlersOf(Component& component) {
  Collector c;
  component.VisitFields(c);
  return std::move(c.handlers);
}

// Null references are visited too, so the visitor checks for them. An array of two records with
// one reference each gives two visits.
void ForEachReference(const TypeDesc& type, void* ptr, const std::function<void(const TypeDesc&, void*)>& visit) {
  switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      visit(type, ptr);
      break;
    case FieldKind::Array:
      // The size is read once, so visit must not resize the array.
      for (size_t i = 0, n = type.size(ptr); i < n; ++i) ForEachReference(*type.element, type.at(ptr, i), visit);
      break;
    case FieldKind::Record:
      for (auto& f : FieldsOfRecord(type, ptr)) ForEachReference(*f.type, f.ptr, visit);
      break;
    default:
      break;
  }
}

}  // namespace orv
