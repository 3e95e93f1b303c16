// What the JNI bridge needs from Java's reflection: the classes and method ids it uses, looked up
// once; strings both ways in UTF-8; the text of a pending exception; and the choice of the method
// or constructor that fits a call's arguments.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace orv::jni {

// A frame of local references for one operation, popped on leaving.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {}
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool Pushed() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_;
};

struct Reflection {
  // Every class named here belongs to java.base, so a running VM has them all.
  explicit Reflection(JNIEnv* env);
  void Release(JNIEnv* env);

  jclass classClass, methodClass, constructorClass, fieldClass, stringClass, throwableClass, classLoaderClass;
  jclass intType, voidType;  // int.class and void.class
  jmethodID getMethods, getConstructors, getField, isPrimitive, getName;
  jmethodID methodName, methodParameters, methodModifiers, methodReturnType;
  jmethodID constructorParameters;
  jmethodID fieldModifiers, fieldType;
  jmethodID stringFromBytes, stringGetBytes, throwableToString, loadClass;
  jstring utf8;
};

inline constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// Calls of reflection methods, which do not throw; the check after each is the one the VM asks
// for under -Xcheck:jni.
template <class... A> jobject CallObject(JNIEnv* env, jobject target, jmethodID method, A... args) {
  jobject result = env->CallObjectMethod(target, method, args...);
  env->ExceptionCheck();
  return result;
}
template <class... A> jint CallInt(JNIEnv* env, jobject target, jmethodID method, A... args) {
  jint result = env->CallIntMethod(target, method, args...);
  env->ExceptionCheck();
  return result;
}
template <class... A> bool CallBool(JNIEnv* env, jobject target, jmethodID method, A... args) {
  jboolean result = env->CallBooleanMethod(target, method, args...);
  env->ExceptionCheck();
  return result == JNI_TRUE;
}

// The pending exception's text, cleared; empty when none is pending.
std::string TakeException(JNIEnv* env, const Reflection& r);
jstring ToJava(JNIEnv* env, const Reflection& r, const std::string& text);
std::string FromJava(JNIEnv* env, const Reflection& r, jstring text);
std::string ClassName(JNIEnv* env, const Reflection& r, jclass cls);

// One argument of a call, converted, with what it was for matching.
struct Argument {
  enum class Kind { Null, Int, String, Object };
  Kind kind;
  jvalue value;
};

enum class MemberKind { Method, StaticMethod, Constructor };

// The public member of `cls` named `name` (ignored for constructors) whose parameters take the
// arguments, the most specific one when several do. None, with `error` set, when none fits or
// no single one is the most specific. The result is a local reference.
jobject FindMember(JNIEnv* env, const Reflection& r, jclass cls, MemberKind kind, std::string_view name,
                   const std::vector<Argument>& args, std::string* error);

}  // namespace orv::jni
