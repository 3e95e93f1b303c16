// The Java bridge over JNI, for a process that hosts a Java VM: the Android app, or a desktop test
// that starts one. Classes, fields, methods and constructors are found through Java's reflection
// at call time, by name and by the arguments given (an int, a string, an object, or null for any
// reference); among several that fit, the most specific one is taken. Handles are global
// references, valid on any thread, and every call runs on the caller's thread, attached to the
// VM when it is not yet.
//
// Does not: instance fields, arrays, primitive arguments or results other than int, calls from
// Java back into C++.
#pragma once

#include <jni.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/java_bridge.h"

namespace orv {

struct JniBridgeOptions {
  // Classes are loaded through this java.lang.ClassLoader instead of JNI's FindClass, which on
  // Android sees only the system's classes from a thread that Java did not start. Borrowed: the
  // bridge keeps its own reference.
  jobject classLoader = nullptr;
};

namespace jni {
struct Reflection;
}

class JniJavaBridge : public JavaBridge {
 public:
  explicit JniJavaBridge(JavaVM* vm, JniBridgeOptions options = {});
  // Releases every handle still live.
  ~JniJavaBridge() override;
  JniJavaBridge(const JniJavaBridge&) = delete;
  JniJavaBridge& operator=(const JniJavaBridge&) = delete;

  JavaResult FindClass(std::string_view className) override;
  JavaResult GetStatic(JavaRef javaClass, std::string_view field, JavaType type) override;
  JavaResult CallStatic(JavaRef javaClass, std::string_view method, JavaType result, const Args& args = {}) override;
  JavaResult New(std::string_view className, const Args& args = {}) override;
  JavaResult Call(JavaRef object, std::string_view method, JavaType result, const Args& args = {}) override;
  void Release(JavaRef ref) override;

  size_t LiveHandles() const { return handles_.size(); }
  // The global reference behind a live handle; none for others.
  jobject Get(JavaRef ref) const;

 private:
  JNIEnv* Env() const;
  JavaRef Keep(JNIEnv* env, jobject local);
  jclass LoadClass(JNIEnv* env, std::string_view className, std::string* error) const;
  JavaResult Invoke(JNIEnv* env, jclass cls, jobject target, std::string_view method, JavaType type, const Args& args);
  JavaResult Convert(JNIEnv* env, jobject local, JavaType type, std::string_view what);

  JavaVM* vm_;
  jobject classLoader_ = nullptr;
  std::unique_ptr<jni::Reflection> reflection_;
  std::map<uint64_t, jobject> handles_;
  uint64_t nextId_ = 1;
};

}  // namespace orv
