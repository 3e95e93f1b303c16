// Template machinery behind platform/reflect.h; include that header, not this one.
#pragma once

#include <tuple>

namespace orv::detail {

// Gives code that holds only a `void*` a uniform way to read, write and resize a field, and turns
// a `Value` into the type a handler parameter needs. `MakeDesc` picks one branch per type at
// compile time and fills in the kind and the callbacks that kind uses. The erased pointers carry
// no type, so a caller must hand each callback an address of exactly the type its descriptor was
// made for. Setters of component and asset fields report a wrong class by returning false, while
// `ValueAs` throws.
template <class T> size_t VectorSize(const void* v) { return static_cast<const T*>(v)->size(); }
template <class T> void VectorResize(void* v, size_t n) { static_cast<T*>(v)->resize(n); }
// No bounds check: `i` must be below the current size. The address holds only until a resize
// reallocates the vector.
template <class T> void* VectorAt(void* v, size_t i) { return &(*static_cast<T*>(v))[i]; }

// One branch per kind of reflected type, chosen at compile time; long because the kinds are many.
template <class T> TypeDesc MakeDesc() {
  TypeDesc d{};
  d.assign = &Assign<T>;
  if constexpr (std::is_same_v<T, bool>) {
    d.kind = FieldKind::Bool;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    d.kind = FieldKind::Int;
  } else if constexpr (std::is_same_v<T, float>) {
    d.kind = FieldKind::Float;
  } else if constexpr (std::is_same_v<T, double>) {
    d.kind = FieldKind::Double;
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.kind = FieldKind::String;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    d.kind = FieldKind::Vec2;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    d.kind = FieldKind::Vec3;
  } else if constexpr (std::is_same_v<T, Vec4>) {
    d.kind = FieldKind::Vec4;
  } else if constexpr (std::is_same_v<T, Color>) {
    d.kind = FieldKind::Color;
  } else if constexpr (std::is_same_v<T, Quat>) {
    d.kind = FieldKind::Quat;
  } else if constexpr (std::is_same_v<T, Event>) {
    d.kind = FieldKind::Event;
  } else if constexpr (std::is_same_v<T, TaskHandle>) {
    d.kind = FieldKind::Task;
  } else if constexpr (ReflectedEnum<T>) {
    d.kind = FieldKind::Enum;
    d.name = std::string(EnumTypeNameOf(static_cast<T*>(nullptr)));
    d.enumEntries = EnumEntriesOf(static_cast<T*>(nullptr));
  } else if constexpr (IsVector<T>::value) {
    d.kind = FieldKind::Array;
    // Nested vectors recurse here: for a vector of vectors of float, the element is itself an
    // Array whose element is Float.
    d.element = &TypeOf<typename IsVector<T>::Element>();
    d.size = &VectorSize<T>;
    d.resize = &VectorResize<T>;
    d.at = &VectorAt<T>;
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    d.get = [](const void* f) -> const void* { return static_cast<const T*>(f)->get(); };
    if constexpr (std::is_same_v<Target, Object>) {
      d.kind = FieldKind::ObjectRef;
      d.name = "Object";
      // `t` must have been an `Object*` before it became `void*`; nothing here can check that.
      // Null makes the field a none reference.
      d.set = [](void* f, const void* t) {
        *static_cast<T*>(f) = T(static_cast<Object*>(const_cast<void*>(t)));
        return true;
      };
    } else if constexpr (std::is_same_v<Target, Template>) {
      d.kind = FieldKind::TemplateRef;
      d.name = "Template";
      d.set = [](void* f, const void* t) {
        *static_cast<T*>(f) = T(static_cast<Template*>(const_cast<void*>(t)));
        return true;
      };
    } else {
      static_assert(std::is_base_of_v<Component, Target>, "Ref<T> fields hold objects, templates or components");
      d.kind = FieldKind::ComponentRef;
      d.name = std::string(Target::kTypeName);
      d.accepts = [](const void* c) {
        return c == nullptr || dynamic_cast<const Target*>(static_cast<const Component*>(c)) != nullptr;
      };
      // get() of a component field yields the Component base pointer.
      d.get = [](const void* f) -> const void* {
        // The upcast comes before the erasure to `void*` because a base may sit at another address
        // than the derived object, and `accepts` and `set` cast back to `Component`.
        return static_cast<const Component*>(static_cast<const T*>(f)->get());
      };
      d.set = [](void* f, const void* c) {
        auto* comp = static_cast<Component*>(const_cast<void*>(c));
        auto* target = dynamic_cast<Target*>(comp);
        // Tells a failed cast from a null input. A `Ref<Button>` field given a Toggle returns
        // false and keeps its old target; given null it is cleared.
        if (comp && !target) return false;
        *static_cast<T*>(f) = T(target);
        return true;
      };
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    using Target = typename IsSharedPtr<T>::Target;
    static_assert(std::is_base_of_v<Asset, Target>, "shared_ptr fields hold assets");
    d.kind = FieldKind::AssetRef;
    d.name = std::string(Target::kTypeName);
    // get() yields the held `const Asset*`; set() takes a `const std::shared_ptr<Asset>*`.
    d.get = [](const void* f) -> const void* {
      return static_cast<const Asset*>(static_cast<const T*>(f)->get());
    };
    d.accepts = [](const void* a) {
      return a == nullptr || dynamic_cast<const Target*>(static_cast<const Asset*>(a)) != nullptr;
    };
    d.set = [](void* f, const void* a) {
      // `a` itself is dereferenced, so it may not be null; to clear the field, pass the address of
      // an empty `shared_ptr`.
      const auto& p = *static_cast<const std::shared_ptr<Asset>*>(a);
      // The cast pointer shares ownership with `p`, so the field keeps the asset alive.
      auto typed = std::dynamic_pointer_cast<Target>(p);
      if (p && !typed) return false;
      *static_cast<T*>(f) = typed;
      return true;
    };
  } else {
    static_assert(ReflectedRecord<T>, "field type is not reflectable");
    d.kind = FieldKind::Record;
    d.reflect = [](void* r, Reflector& v) { static_cast<T*>(r)->Reflect(v); };
  }
  return d;
}

}  // namespace orv::detail

namespace orv {

std::invalid_argument ValueMismatch(const Value& v, std::string_view wanted);
int32_t EnumValueByName(const std::vector<EnumEntry>& entries, const Value& v);

template <class T> T ValueAs(const Value& v) {
  if constexpr (std::is_same_v<T, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    throw ValueMismatch(v, "a bool");
  } else if constexpr (std::is_arithmetic_v<T>) {
    // Conversion to an integer drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2; the
    // number must fit in `T`.
    if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
    throw ValueMismatch(v, "a number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw ValueMismatch(v, "a string");
  } else if constexpr (ReflectedEnum<T>) {
    return static_cast<T>(EnumValueByName(EnumEntriesOf(static_cast<T*>(nullptr)), v));
  } else {
    // The condition depends on `T`, so it fails only when an unsupported parameter type is
    // instantiated.
    static_assert(std::is_same_v<T, void>, "handler parameters are bools, numbers, strings or enums");
  }
}

}  // namespace orv
