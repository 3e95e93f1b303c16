/*
 * Resolves dotted script paths to live parts of the scene, and reads or writes what they name.
 * Resolve splits the path, finds the controller named first, then takes one Step per segment,
 * following object and component references in between. The result is a Target: an object, a
 * component, a typed address, a pair of get and set functions, or none. Read and Write then act on
 * that Target, with field types deciding how values convert. Targets borrow from the scene and
 * keep nothing alive, so they should be used while the objects they came from still exist.
 */
#include "host/script_path.h"

#include <vector>

#include "engine/core/field_walk.h"
#include "engine/core/scene.h"
#include "platform/frame.h"
#include "platform/ui.h"

namespace orv::script {
namespace {

// One part of a path between dots. Indices stay text because a bracket may hold a material
// property name as well as a number.
struct Segment {
  std::string name;
  std::vector<std::string> indices;
};

// Cuts "Menu.items[2].x" into Menu, items with index "2", and x. A successful result has at least
// one segment, and no segment has an empty name; Resolve relies on this when it takes the first.
std::optional<std::vector<Segment>> Split(std::string_view path, std::string* error) {
  std::vector<Segment> segments;
  size_t i = 0;
  // The bound includes the end so that a trailing dot, or an empty path, runs once more and is
  // refused as an empty name.
  while (i <= path.size()) {
    Segment s;
    while (i < path.size() && path[i] != '.' && path[i] != '[') s.name += path[i++];
    while (i < path.size() && path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string_view::npos) {
        *error = "missing ']' in " + std::string(path);
        return std::nullopt;
      }
      s.indices.emplace_back(path.substr(i + 1, close - i - 1));
      i = close + 1;
    }
    if (s.name.empty()) {
      *error = "empty name in path " + std::string(path);
      return std::nullopt;
    }
    segments.push_back(std::move(s));
    if (i == path.size()) break;
    // Reached when text follows a bracket directly, as in "a[0]b".
    if (path[i] != '.') {
      *error = "unexpected '" + std::string(1, path[i]) + "' in " + std::string(path);
      return std::nullopt;
    }
    ++i;
  }
  return segments;
}

std::optional<int> ParseIndex(const std::string& s) {
  // Nine digits at most give 999999999, which fits an int, so stoi cannot overflow. Signs and
  // spaces fail the digit test below.
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(s);
}

ScriptValue Vec(std::initializer_list<double> v) { return ScriptValue::Vector(v); }

// Gives none unless the value is a vector of exactly n components, so callers may index the result
// up to n - 1 unchecked.
std::optional<std::vector<float>> Floats(const ScriptValue& v, size_t n) {
  if (v.kind != ScriptValue::Kind::Vector || v.vector.size() != n) return std::nullopt;
  std::vector<float> out;
  for (double d : v.vector) out.push_back(float(d));
  return out;
}

Target FieldTarget(const TypeDesc& type, void* ptr) {
  Target t;
  t.kind = Target::Kind::Field;
  t.type = &type;
  t.ptr = ptr;
  return t;
}

// A null object becomes a target of kind None, not an error, so a path through an unset reference
// can still be read.
Target ObjectTarget(Object* o) {
  Target t;
  t.kind = o ? Target::Kind::Object : Target::Kind::None;
  t.object = o;
  return t;
}

// Fills in the owning object as well, which Step needs to fall back from a component to its
// object.
Target ComponentTarget(Component* c) {
  Target t;
  t.kind = c ? Target::Kind::Component : Target::Kind::None;
  t.component = c;
  t.object = c ? &c->GetObject() : nullptr;
  return t;
}

// Without a setter the property is read-only, which Write reports. A setter returns an empty
// string on success and otherwise the reason for refusal.
Target Property(std::function<ScriptValue()> get, std::function<std::string(const ScriptValue&)> set = {}) {
  Target t;
  t.kind = Target::Kind::Property;
  t.get = std::move(get);
  t.set = std::move(set);
  return t;
}

// Wraps a plain setter with the size check, so apply runs only when it has n floats to read.
template <class Setter> std::function<std::string(const ScriptValue&)> VecSetter(size_t n, Setter apply) {
  return [n, apply](const ScriptValue& v) -> std::string {
    auto f = Floats(v, n);
    if (!f) return "expects a vector of " + std::to_string(n) + " components";
    apply(*f);
    return {};
  };
}

// Null when there is no renderer, when its list is empty, or when the first slot holds nothing.
Material* FirstMaterial(Object& o) {
  auto* r = o.GetComponent<Renderer>();
  return r && !r->materials.empty() ? r->materials[0].get() : nullptr;
}

// Callers pass only segments named float or texture. The float property can be written; the
// texture one is read-only and gives the texture's name, or none when unset.
std::optional<Target> MaterialProperty(Material& m, const Segment& s, std::string* error) {
  if (s.indices.size() != 1) {
    *error = s.name + " takes a property name: " + s.name + "[_Name]";
    return std::nullopt;
  }
  std::string prop = s.indices[0];
  if (s.name == "float")
    return Property([&m, prop] { return ScriptValue::Number(m.GetFloat(prop)); },
                    [&m, prop](const ScriptValue& v) -> std::string {
                      if (v.kind != ScriptValue::Kind::Number) return "expects a number";
                      m.SetFloat(prop, float(v.number));
                      return {};
                    });
  return Property([&m, prop] {
    auto tex = m.GetTexture(prop);
    return tex ? ScriptValue::String(tex->name) : ScriptValue::None();
  });
}

// Properties every object answers, before its components' fields.
std::optional<Target> ObjectProperty(Object& o, const Segment& s, std::string* error) {
  // The result has three outcomes: a target; none with error set, when the name is known but
  // misused; and none with error empty, when the name is no property here. OnObject tells the last
  // two apart by the error text.
  Transform& t = o.GetTransform();
  const std::string& n = s.name;
  if (n == "active")
    return Property([&o] { return ScriptValue::Bool(o.Active()); },
                    [&o](const ScriptValue& v) -> std::string {
                      if (v.kind != ScriptValue::Kind::Bool) return "expects true or false";
                      o.SetActive(v.boolean);
                      return {};
                    });
  if (n == "activeInTree") return Property([&o] { return ScriptValue::Bool(o.ActiveInTree()); });
  if (n == "name") return Property([&o] { return ScriptValue::String(o.Name()); });
  if (n == "childCount") return Property([&t] { return ScriptValue::Number(t.ChildCount()); });
  if (n == "child") {
    auto index = s.indices.size() == 1 ? ParseIndex(s.indices[0]) : std::nullopt;
    if (!index) {
      *error = "child takes an index: child[N]";
      return std::nullopt;
    }
    if (*index >= t.ChildCount()) {
      *error = "child[" + std::to_string(*index) + "] out of range (" + std::to_string(t.ChildCount()) + " children)";
      return std::nullopt;
    }
    // Gives the child object itself, not a property, so the path can go on:
    // child[0].child[1].active.
    return ObjectTarget(&t.GetChild(*index).GetObject());
  }
  auto vec3 = [](Vec3 v) { return Vec({v.x, v.y, v.z}); };
  if (n == "localPosition")
    return Property([&t, vec3] { return vec3(t.LocalPosition()); },
                    VecSetter(3, [&t](auto& f) { t.SetLocalPosition({f[0], f[1], f[2]}); }));
  if (n == "position")
    return Property([&t, vec3] { return vec3(t.Position()); },
                    VecSetter(3, [&t](auto& f) { t.SetPosition({f[0], f[1], f[2]}); }));
  if (n == "localEuler")
    return Property([&t, vec3] { return vec3(t.LocalAngles()); },
                    VecSetter(3, [&t](auto& f) { t.SetLocalAngles({f[0], f[1], f[2]}); }));
  if (n == "euler")
    return Property([&t, vec3] { return vec3(t.Angles()); },
                    VecSetter(3, [&t](auto& f) { t.SetAngles({f[0], f[1], f[2]}); }));
  if (n == "localScale")
    return Property([&t, vec3] { return vec3(t.LocalScale()); },
                    VecSetter(3, [&t](auto& f) { t.SetLocalScale({f[0], f[1], f[2]}); }));
  // The names below count only when the object has the matching component. Otherwise they fall
  // through and may still match a component's own field.
  if (auto* rt = o.GetPanelRect()) {
    if (n == "size")
      return Property([rt] { return Vec({rt->Size().x, rt->Size().y}); },
                      VecSetter(2, [rt](auto& f) { rt->SetSize(Vec2{f[0], f[1]}); }));
    if (n == "screenRect")
      return Property([rt] {
        Rect r = rt->ScreenRect();
        return Vec({r.x, r.y, r.width, r.height});
      });
  }
  if (auto* view = o.GetComponent<ScrollView>()) {
    if (n == "scroll")
      return Property([view] { return Vec({view->Position().x, view->Position().y}); },
                      VecSetter(2, [view](auto& f) { view->ScrollTo({f[0], f[1]}); }));
    if (n == "scrollRange") return Property([view] { return Vec({view->Range().x, view->Range().y}); });
  }
  if (n == "focused") {
    if (auto* field = o.GetComponent<InputField>()) return Property([field] { return ScriptValue::Bool(field->IsFocused()); });
  }
  if (n == "fov") {
    // A typed address instead of a get and set pair, so reads and writes take the ordinary float
    // field route.
    if (auto* cam = o.GetComponent<Camera>()) return FieldTarget(TypeOf<float>(), &cam->fieldOfView);
  }
  if (n == "float" || n == "texture") {
    if (auto* m = FirstMaterial(o)) return MaterialProperty(*m, s, error);
  }
  return std::nullopt;
}

// The target keeps the type and address, not the FieldInfo, so the list may be dropped on return.
// The first field of that name wins.
std::optional<Target> FieldNamed(std::vector<FieldInfo> fields, const std::string& name) {
  for (auto& f : fields)
    if (f.name == name) return FieldTarget(*f.type, f.ptr);
  return std::nullopt;
}

// Each index goes one level deeper, so grid[1][2] takes element 1 and then element 2 of that. With
// no indices the target comes back unchanged.
std::optional<Target> ApplyIndices(Target t, const Segment& s, std::string* error) {
  for (auto& idx : s.indices) {
    if (t.kind != Target::Kind::Field || t.type->kind != FieldKind::Array) {
      *error = s.name + " is not an array";
      return std::nullopt;
    }
    auto index = ParseIndex(idx);
    size_t size = t.type->size(t.ptr);
    // With 3 elements, indices 0 to 2 pass and 3 is refused. Text that is not a number is refused
    // with the same message.
    if (!index || size_t(*index) >= size) {
      *error = s.name + "[" + idx + "] out of range (" + std::to_string(size) + " elements)";
      return std::nullopt;
    }
    t = FieldTarget(*t.type->element, t.type->at(t.ptr, size_t(*index)));
  }
  return t;
}

// Follows references so that a field holding an object or component continues on it.
Target Deref(Target t) {
  // Template and asset references stay fields; Step looks into assets itself.
  if (t.kind != Target::Kind::Field) return t;
  if (t.type->kind == FieldKind::ObjectRef)
    return ObjectTarget(static_cast<Object*>(const_cast<void*>(t.type->get(t.ptr))));
  if (t.type->kind == FieldKind::ComponentRef)
    return ComponentTarget(static_cast<Component*>(const_cast<void*>(t.type->get(t.ptr))));
  return t;
}

// Looks for a built-in property first, then a component by type name, then a field on each
// component in turn. A built-in name therefore hides a field of the same name; naming the
// component first reaches that field.
std::optional<Target> OnObject(Object& o, const Segment& s, std::string* error) {
  if (auto p = ObjectProperty(o, s, error)) return p;
  // A set error means the name was recognised but misused, so searching on would hide the real
  // reason. This needs error to be empty on entry, which Resolve ensures.
  if (!error->empty()) return std::nullopt;
  if (Component* c = o.GetComponent(s.name)) return ComponentTarget(c);
  for (auto& c : o.Components())
    if (auto f = FieldNamed(FieldsOf(*c), s.name)) return ApplyIndices(*f, s, error);
  *error = "no property or field \"" + s.name + "\" on " + o.Path();
  return std::nullopt;
}

// Gives the address of one float inside the vector or colour, so writing it changes the field in
// place. A quaternion has no parts here, since scripts see it as Euler angles.
std::optional<Target> VectorPart(const Target& t, const Segment& s) {
  static const std::string parts = "xyzw";
  static const std::string colorParts = "rgba";
  if (s.name.size() != 1) return std::nullopt;
  FieldKind k = t.type->kind;
  size_t i;
  if (k == FieldKind::Color) {
    i = colorParts.find(s.name[0]);
  } else if (k == FieldKind::Vec2 || k == FieldKind::Vec3 || k == FieldKind::Vec4) {
    i = parts.find(s.name[0]);
  } else {
    return std::nullopt;
  }
  size_t count = k == FieldKind::Vec2 ? 2 : k == FieldKind::Vec3 ? 3 : 4;
  // For a Vec3, z is index 2 and passes, while w is index 3 and fails. For a colour, b is index 2.
  if (i == std::string::npos || i >= count) return std::nullopt;
  float* f = static_cast<float*>(t.ptr) + i;
  return FieldTarget(TypeOf<float>(), f);
}

// `.x` of a vector property (`.size.y`); writing it writes the whole vector back.
std::optional<Target> PropertyPart(const Target& t, const Segment& s) {
  static const std::string parts = "xyzw";
  if (s.name.size() != 1 || !s.indices.empty()) return std::nullopt;
  size_t i = parts.find(s.name[0]);
  // Calls the getter now, only to learn whether the value is a vector long enough to have this
  // part.
  ScriptValue whole = t.get();
  if (i == std::string::npos || whole.kind != ScriptValue::Kind::Vector || i >= whole.vector.size()) return std::nullopt;
  auto get = t.get;
  auto set = t.set;
  // The part can be written only if the whole can. The vector is read again at each write, so the
  // other components are current: with size (200, 50), writing 80 to y sets (200, 80).
  return Property([get, i] { return ScriptValue::Number(get().vector[i]); },
                  set ? std::function<std::string(const ScriptValue&)>([get, set, i](const ScriptValue& v) -> std::string {
                    if (v.kind != ScriptValue::Kind::Number) return "expects a number";
                    ScriptValue whole = get();
                    whole.vector[i] = v.number;
                    return set(whole);
                  })
                      : nullptr);
}

std::optional<Target> Step(const Target& current, const Segment& s, std::string* error) {
  switch (current.kind) {
    // None absorbs the rest of the path, so anything after an unset reference also gives none
    // instead of an error.
    case Target::Kind::None:
      return current;
    case Target::Kind::Object:
      return OnObject(*current.object, s, error);
    case Target::Kind::Component:
      // A node answers as its object does: `.size` of a panel rectangle is the size it has,
      // not its authored size field, which differs once the anchors stretch.
      if (current.component == &current.object->GetTransform()) return OnObject(*current.object, s, error);
      // Here the component's own fields come before the object's properties, the reverse of the
      // order in OnObject.
      if (auto f = FieldNamed(FieldsOf(*current.component), s.name)) return ApplyIndices(*f, s, error);
      return OnObject(*current.object, s, error);
    case Target::Kind::Property:
      if (auto part = PropertyPart(current, s)) return part;
      *error = "\"" + s.name + "\" follows a property that has no parts";
      return std::nullopt;
    case Target::Kind::Field:
      break;
  }
  const TypeDesc& type = *current.type;
  if (type.kind == FieldKind::Record) {
    if (auto f = FieldNamed(FieldsOfRecord(type, current.ptr), s.name)) return ApplyIndices(*f, s, error);
    *error = "record " + type.name + " has no field \"" + s.name + "\"";
    return std::nullopt;
  }
  // Captures the array's address and not its size, so each read gives the present count.
  if (type.kind == FieldKind::Array && s.name == "count" && s.indices.empty())
    return Property([type = &type, ptr = current.ptr] { return ScriptValue::Number(double(type->size(ptr))); });
  if (auto part = VectorPart(current, s)) return part;
  if (type.kind == FieldKind::AssetRef) {
    auto* asset = const_cast<Asset*>(static_cast<const Asset*>(type.get(current.ptr)));
    // An unset asset ends in a default target, without an error message.
    if (!asset) return Target{};
    if (auto* m = dynamic_cast<Material*>(asset); m && (s.name == "float" || s.name == "texture"))
      return MaterialProperty(*m, s, error);
    if (auto* tex = dynamic_cast<Texture*>(asset); tex && (s.name == "width" || s.name == "height"))
      return Property([tex, w = s.name == "width"] { return ScriptValue::Number(w ? tex->width : tex->height); });
  }
  *error = "\"" + s.name + "\" is not a part of this field";
  return std::nullopt;
}

// The casts trust that type describes the memory at ptr; nothing here checks it.
ScriptValue ReadField(const TypeDesc& type, const void* ptr) {
  switch (type.kind) {
    case FieldKind::Bool: return ScriptValue::Bool(*static_cast<const bool*>(ptr));
    case FieldKind::Int: return ScriptValue::Number(*static_cast<const int32_t*>(ptr));
    case FieldKind::Float: return ScriptValue::Number(*static_cast<const float*>(ptr));
    case FieldKind::Double: return ScriptValue::Number(*static_cast<const double*>(ptr));
    case FieldKind::String: return ScriptValue::String(*static_cast<const std::string*>(ptr));
    case FieldKind::Enum: {
      int32_t v = *static_cast<const int32_t*>(ptr);
      for (auto& e : type.enumEntries)
        if (e.value == v) return ScriptValue::String(e.name);
      // A value with no named entry still reads, as its number.
      return ScriptValue::Number(v);
    }
    case FieldKind::Vec2: {
      auto v = *static_cast<const Vec2*>(ptr);
      return Vec({v.x, v.y});
    }
    case FieldKind::Vec3: {
      auto v = *static_cast<const Vec3*>(ptr);
      return Vec({v.x, v.y, v.z});
    }
    case FieldKind::Vec4: {
      auto v = *static_cast<const Vec4*>(ptr);
      return Vec({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Color: {
      auto c = *static_cast<const Color*>(ptr);
      return Vec({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Quat: {
      // Shown as angles, the same form that WriteField accepts.
      auto e = static_cast<const Quat*>(ptr)->Angles();
      return Vec({e.x, e.y, e.z});
    }
    case FieldKind::Array: {
      std::vector<ScriptValue> items;
      void* p = const_cast<void*>(ptr);
      // Recurses per element, so nested arrays become nested lists. A record inside a list shows
      // only its type name.
      for (size_t i = 0, n = type.size(p); i < n; ++i) items.push_back(ReadField(*type.element, type.at(p, i)));
      return ScriptValue::List(std::move(items));
    }
    case FieldKind::Record: return ScriptValue::String(type.name);
    case FieldKind::ObjectRef: {
      auto* o = static_cast<const Object*>(type.get(ptr));
      return o ? ScriptValue::String(o->Path()) : ScriptValue::None();
    }
    case FieldKind::ComponentRef: {
      auto* c = static_cast<const Component*>(type.get(ptr));
      return c ? ScriptValue::String(c->GetObject().Path() + "#" + std::string(c->TypeName())) : ScriptValue::None();
    }
    case FieldKind::TemplateRef: {
      auto* t = static_cast<const Template*>(type.get(ptr));
      return t ? ScriptValue::String(t->Name()) : ScriptValue::None();
    }
    case FieldKind::AssetRef: {
      auto* a = static_cast<const Asset*>(type.get(ptr));
      return a ? ScriptValue::String(a->name) : ScriptValue::None();
    }
    // An event reads as the number of its bindings.
    case FieldKind::Event: return ScriptValue::Number(double(static_cast<const Event*>(ptr)->bindings.size()));
    case FieldKind::Task:
      return static_cast<const TaskHandle*>(ptr)->Running() ? ScriptValue::String("running") : ScriptValue::None();
  }
  return ScriptValue::None();
}

// Returns an empty string on success or what was expected. Each check comes before its store, so a
// refused value leaves the field as it was.
std::string WriteField(const TypeDesc& type, void* ptr, const ScriptValue& v) {
  auto number = [&]() -> std::optional<double> {
    if (v.kind == ScriptValue::Kind::Number) return v.number;
    return std::nullopt;
  };
  switch (type.kind) {
    case FieldKind::Bool:
      if (v.kind != ScriptValue::Kind::Bool) return "expects true or false";
      *static_cast<bool*>(ptr) = v.boolean;
      return {};
    case FieldKind::Int:
      // The round trip through int32_t drops the fraction: 2.5 becomes 2, which differs, so it is
      // refused.
      if (!number() || *number() != double(int32_t(*number()))) return "expects a whole number";
      *static_cast<int32_t*>(ptr) = int32_t(*number());
      return {};
    case FieldKind::Float:
      if (!number()) return "expects a number";
      *static_cast<float*>(ptr) = float(*number());
      return {};
    case FieldKind::Double:
      if (!number()) return "expects a number";
      *static_cast<double*>(ptr) = *number();
      return {};
    case FieldKind::String:
      if (v.kind != ScriptValue::Kind::String) return "expects a string";
      *static_cast<std::string*>(ptr) = v.text;
      return {};
    case FieldKind::Enum:
      for (auto& e : type.enumEntries)
        if (v.kind == ScriptValue::Kind::String && e.name == v.text) {
          *static_cast<int32_t*>(ptr) = e.value;
          return {};
        }
      return "expects one of the names of " + type.name;
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Color: {
      size_t n = type.kind == FieldKind::Vec2 ? 2 : type.kind == FieldKind::Vec3 ? 3 : 4;
      auto f = Floats(v, n);
      if (!f) return "expects a vector of " + std::to_string(n) + " components";
      // Relies on these types holding their components as consecutive floats from the start, as
      // VectorPart does.
      std::copy(f->begin(), f->end(), static_cast<float*>(ptr));
      return {};
    }
    case FieldKind::Quat: {
      auto f = Floats(v, 3);
      if (!f) return "expects Euler angles (x, y, z)";
      *static_cast<Quat*>(ptr) = Quat::Euler({(*f)[0], (*f)[1], (*f)[2]});
      return {};
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::TemplateRef:
    case FieldKind::AssetRef:
      if (v.kind != ScriptValue::Kind::None) return "references can only be set to none";
      if (type.kind == FieldKind::AssetRef) {
        // An asset field's setter takes the address of a shared_ptr, so clearing it passes an
        // empty one; the other kinds take a null pointer.
        const std::shared_ptr<Asset> none;
        type.set(ptr, &none);
      } else {
        type.set(ptr, nullptr);
      }
      return {};
    default:
      return "this field cannot be set from a script";
  }
}

}  // namespace

// For "Menu.title.size.y", where title is a field that refers to a panel object: Menu gives the
// controller's component, title a field that Deref turns into the object, size a property, and y a
// part of it.
std::optional<Target> Resolve(std::string_view path, std::string* error) {
  std::string ignored;
  // The steps write to and test error without a null check, so a caller that passes null gets a
  // local string instead.
  if (!error) error = &ignored;
  error->clear();
  auto segments = Split(path, error);
  if (!segments) return std::nullopt;
  const Segment& first = (*segments)[0];
  Component* controller = FindController(first.name);
  if (!controller) {
    *error = "no controller " + first.name + " in the scene";
    return std::nullopt;
  }
  if (!first.indices.empty()) {
    *error = "a controller takes no index";
    return std::nullopt;
  }
  Target t = ComponentTarget(controller);
  for (size_t i = 1; i < segments->size(); ++i) {
    auto next = Step(t, (*segments)[i], error);
    if (!next) return std::nullopt;
    // Runs after the last step too, so a path that ends on an object reference gives the object,
    // and ObjectAt can use it.
    t = Deref(*next);
  }
  return t;
}

// A component reads as its object's path, a '#' and its type name, the same form that a component
// reference has in ReadField.
ScriptValue Read(const Target& t) {
  switch (t.kind) {
    case Target::Kind::None: return ScriptValue::None();
    case Target::Kind::Object: return ScriptValue::String(t.object->Path());
    case Target::Kind::Component:
      return ScriptValue::String(t.object->Path() + "#" + std::string(t.component->TypeName()));
    case Target::Kind::Field: return ReadField(*t.type, t.ptr);
    case Target::Kind::Property: return t.get();
  }
  return ScriptValue::None();
}

// Returns an empty string on success and otherwise the reason, whichever kind of target it is.
std::string Write(const Target& t, const ScriptValue& v) {
  switch (t.kind) {
    case Target::Kind::Field: return WriteField(*t.type, t.ptr, v);
    case Target::Kind::Property: return t.set ? t.set(v) : "this property is read-only";
    case Target::Kind::None: return "the path ends on none";
    default: return "an object or component cannot be set; name one of its properties";
  }
}

}  // namespace orv::script

