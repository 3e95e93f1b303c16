// One description of a class's fields and handlers, read by the scene loader, the script
// runner's paths, the state dump and template instancing. A class describes itself with
//
//   template <class V> void Reflect(V& v) { v.Field("speed", speed); v.Handler("ButtonGo", &C::ButtonGo); }
//
// Fields are listed in declaration order. This header holds the type descriptors only; what is
// done with a description is the engine's business.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math.h"

namespace orv {

class Object;
class Component;
class Template;
class Asset;
class Reflector;
class Event;
class TaskHandle;
template <class T> class Ref;

// A constant handler argument or a script value.
using Value = std::variant<std::monostate, bool, double, std::string>;

enum class FieldKind : int32_t {
  Bool, Int, Float, Double, String, Enum, Vec2, Vec3, Vec4, Color, Quat,
  Array, Record, ObjectRef, ComponentRef, TemplateRef, AssetRef, Event, Task,
};

struct EnumEntry {
  std::string name;
  int32_t value;
};

struct TypeDesc {
  FieldKind kind;
  std::string name;  // enum, record, component or asset type name
  void (*assign)(void* dst, const void* src) = nullptr;

  // Enum
  std::vector<EnumEntry> enumEntries;
  // Array
  const TypeDesc* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Record
  void (*reflect)(void*, Reflector&) = nullptr;
  // ObjectRef, ComponentRef, TemplateRef, AssetRef: the target, and setting it (false when the
  // target is of the wrong type).
  const void* (*get)(const void*) = nullptr;
  bool (*set)(void*, const void*) = nullptr;
  // ComponentRef and AssetRef: whether a target of that dynamic type is accepted. For assets,
  // get() yields a `const Asset*` and set() takes a `const std::shared_ptr<Asset>*`.
  bool (*accepts)(const void*) = nullptr;
};

// A handler reachable from authored bindings and script `call` lines.
struct HandlerDesc {
  std::vector<const TypeDesc*> params;
  std::function<void(Component& self, std::span<const Value> args)> invoke;
};

template <class T> const TypeDesc& TypeOf();

class Reflector {
 public:
  virtual ~Reflector() = default;
  virtual void OnField(std::string_view name, const TypeDesc& type, void* field) = 0;
  virtual void OnHandler(std::string_view, const HandlerDesc&) {}

  template <class T> void Field(std::string_view name, T& field) { OnField(name, TypeOf<T>(), &field); }
  template <class C, class... A> void Handler(std::string_view name, void (C::*method)(A...));
};

// ---- enums --------------------------------------------------------------------------------
// ORV_ENUM(StatusMode, Touch, Gyro, VR) declares `enum class StatusMode : int32_t` with values
// from 0 in order and makes its names known to reflection.
std::vector<EnumEntry> ParseEnumNames(const char* commaSeparated);

#define ORV_ENUM(Name, ...)                                                    \
  enum class Name : int32_t { __VA_ARGS__ };                                   \
  inline constexpr std::string_view EnumTypeNameOf(Name*) { return #Name; }   \
  inline const std::vector<::orv::EnumEntry>& EnumEntriesOf(Name*) {           \
    static const auto entries = ::orv::ParseEnumNames(#__VA_ARGS__);           \
    return entries;                                                            \
  }

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E* e) {
  EnumEntriesOf(e);
  EnumTypeNameOf(e);
};

template <class E> std::string_view EnumName(E value) {
  for (const auto& e : EnumEntriesOf(static_cast<E*>(nullptr)))
    if (e.value == static_cast<int32_t>(value)) return e.name;
  return {};
}

// ---- records ------------------------------------------------------------------------------
template <class T>
concept ReflectedRecord = !std::is_base_of_v<Component, T> && requires(T& t, Reflector& r) { t.Reflect(r); };

// ---- descriptor construction --------------------------------------------------------------
namespace detail {

template <class T> void Assign(void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); }

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Target = T; };

template <class T> TypeDesc MakeDesc();

}  // namespace detail

template <class T> const TypeDesc& TypeOf() {
  static const TypeDesc desc = detail::MakeDesc<T>();
  return desc;
}

// Converts a constant argument to a handler parameter; throws std::invalid_argument on a
// mismatch, which the caller reports with the binding's location.
template <class T> T ValueAs(const Value& v);

template <class C, class... A>
void Reflector::Handler(std::string_view name, void (C::*method)(A...)) {
  HandlerDesc h;
  h.params = {&TypeOf<std::decay_t<A>>()...};
  h.invoke = [method](Component& self, std::span<const Value> args) {
    if (args.size() != sizeof...(A)) throw std::invalid_argument("expects " + std::to_string(sizeof...(A)) + " argument(s)");
    [&]<size_t... I>(std::index_sequence<I...>) {
      // Braced initialisation converts the arguments left to right, so the first mismatch is reported.
      std::tuple<std::decay_t<A>...> values{ValueAs<std::decay_t<A>>(args[I])...};
      std::apply([&](auto&&... a) { (static_cast<C&>(self).*method)(a...); }, values);
    }(std::index_sequence_for<A...>{});
  };
  OnHandler(name, h);
}

}  // namespace orv

#include "platform/reflect_impl.h"
