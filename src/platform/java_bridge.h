// The bridge to the Java classes of the Android system: class handles, static fields and
// methods, new objects and instance calls, with string, integer and object arguments. Methods
// are found by name and argument types at call time, so callers give no signatures. The Android
// services (backends/android) are made of its calls; no feature calls it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv {

// The Java class of our Android host and its static field holding the current activity.
inline constexpr std::string_view kHostActivityClass = "com.orvanta.selu.AppHost";
inline constexpr std::string_view kCurrentActivityField = "currentActivity";

// A handle on a Java class or object, valid until released; none when 0.
struct JavaRef {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(JavaRef, JavaRef) = default;
};

// An argument or a result: none (null, or no result), an int, a string or an object.
using JavaValue = std::variant<std::monostate, int32_t, std::string, JavaRef>;

enum class JavaType : int32_t { Void, Int, String, Object };

struct JavaResult {
  JavaValue value;
  std::string error;  // the Java exception or lookup failure; empty on success

  bool Ok() const { return error.empty(); }
  int32_t Int() const { return Get<int32_t>(); }
  std::string String() const { return Get<std::string>(); }
  JavaRef Object() const { return Get<JavaRef>(); }

 private:
  template <class T>
  T Get() const {
    auto* v = std::get_if<T>(&value);
    return v ? *v : T{};
  }
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  using Args = std::vector<JavaValue>;

  // Class names in Java's dotted form, nested classes with "$": "android.os.Build$VERSION".
  virtual JavaResult FindClass(std::string_view className) = 0;
  virtual JavaResult GetStatic(JavaRef javaClass, std::string_view field, JavaType type) = 0;
  virtual JavaResult CallStatic(JavaRef javaClass, std::string_view method, JavaType result, const Args& args = {}) = 0;
  virtual JavaResult New(std::string_view className, const Args& args = {}) = 0;
  virtual JavaResult Call(JavaRef object, std::string_view method, JavaType result, const Args& args = {}) = 0;
  virtual void Release(JavaRef ref) = 0;
};

}  // namespace orv
