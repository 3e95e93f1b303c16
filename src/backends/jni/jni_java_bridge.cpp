/*
 * Runs Java calls through JNI for callers that name classes, fields and methods as text and hold
 * Java objects as numbered handles. An operation gets the thread's JNIEnv, opens a local frame and
 * resolves its handle or class. Method and constructor calls then go through Invoke, which
 * converts the arguments, lets jni::FindMember choose the overload and makes the call. Objects
 * handed to the caller pass through Keep, which stores a global reference in handles_, because
 * local ones die with the frame. Failures, Java exceptions included, come back as text in the
 * result.
 */
#include "backends/jni/jni_java_bridge.h"

#include <cassert>

#include "backends/jni/jni_reflection.h"

namespace orv {
namespace {

constexpr jint kFrameCapacity = 64;

JavaResult Error(std::string message) { return {{}, std::move(message)}; }

std::string Slashed(std::string_view dotted) {
  std::string name(dotted);
  for (char& c : name)
    if (c == '.') c = '/';
  return name;
}

}  // namespace

JniJavaBridge::JniJavaBridge(JavaVM* vm, JniBridgeOptions options) : vm_(vm) {
  JNIEnv* env = Env();
  reflection_ = std::make_unique<jni::Reflection>(env);
  if (options.classLoader) classLoader_ = env->NewGlobalRef(options.classLoader);
}

JniJavaBridge::~JniJavaBridge() {
  JNIEnv* env = Env();
  for (auto& [id, ref] : handles_) env->DeleteGlobalRef(ref);
  if (classLoader_) env->DeleteGlobalRef(classLoader_);
  reflection_->Release(env);
}

JNIEnv* JniJavaBridge::Env() const {
  void* env = nullptr;
  if (vm_->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED) {
    // Only the assert reads this variable, and it vanishes under NDEBUG.
    [[maybe_unused]] jint attached = vm_->AttachCurrentThread(&env, nullptr);
    assert(attached == JNI_OK && "cannot attach the thread to the Java VM");
  }
  return static_cast<JNIEnv*>(env);
}

jobject JniJavaBridge::Get(JavaRef ref) const {
  auto it = handles_.find(ref.id);
  return it == handles_.end() ? nullptr : it->second;
}

// Ids count up from 1 and are not reused, so a released handle finds nothing instead of another
// object. Keeping the same Java object twice gives two handles, each to be released by itself.
JavaRef JniJavaBridge::Keep(JNIEnv* env, jobject local) {
  JavaRef ref{nextId_++};
  handles_[ref.id] = env->NewGlobalRef(local);
  return ref;
}

// Uses the dotted name with the class loader when there is one, else the slashed name with
// FindClass. On either path a missing class shows up as a pending exception, which becomes the
// error text. The class is a local reference, so the caller needs an open frame.
jclass JniJavaBridge::LoadClass(JNIEnv* env, std::string_view className, std::string* error) const {
  jobject cls = nullptr;
  if (classLoader_) {
    jstring name = jni::ToJava(env, *reflection_, std::string(className));
    cls = env->CallObjectMethod(classLoader_, reflection_->loadClass, name);
  } else {
    cls = env->FindClass(Slashed(className).c_str());
  }
  *error = jni::TakeException(env, *reflection_);
  return error->empty() ? static_cast<jclass>(cls) : nullptr;
}

JavaResult JniJavaBridge::FindClass(std::string_view className) {
  JNIEnv* env = Env();
  jni::LocalFrame frame(env, kFrameCapacity);
  std::string error;
  jclass cls = LoadClass(env, className, &error);
  if (!cls) return Error(error);
  return {Keep(env, cls), {}};
}

JavaResult JniJavaBridge::GetStatic(JavaRef javaClass, std::string_view field, JavaType type) {
  JNIEnv* env = Env();
  jni::LocalFrame frame(env, kFrameCapacity);
  const jni::Reflection& r = *reflection_;
  jobject cls = Get(javaClass);
  // IsInstanceOf answers true for a null reference, so the null test must come first. A handle to
  // an object that is not a Class is refused, since the static JNI calls below need a real jclass.
  if (!cls || !env->IsInstanceOf(cls, r.classClass)) return Error("not a class handle");
  if (type == JavaType::Void) return Error("a field has a type");
  jobject reflected = env->CallObjectMethod(cls, r.getField, jni::ToJava(env, r, std::string(field)));
  if (std::string e = jni::TakeException(env, r); !e.empty()) return Error(e);
  // getField also finds public instance fields, and the id of one of those must not reach the
  // GetStatic calls.
  if ((jni::CallInt(env, reflected, r.fieldModifiers) & jni::kStaticModifier) == 0)
    return Error(std::string(field) + " is not a static field");
  jfieldID id = env->FromReflectedField(reflected);
  auto declared = static_cast<jclass>(jni::CallObject(env, reflected, r.fieldType));
  if (type == JavaType::Int) {
    // The declared type has to be int itself: a long or an Integer is refused rather than read
    // through GetStaticIntField.
    if (!env->IsSameObject(declared, r.intType)) return Error(std::string(field) + " is not an int");
    return {int32_t(env->GetStaticIntField(static_cast<jclass>(cls), id)), {}};
  }
  if (jni::CallBool(env, declared, r.isPrimitive))
    return Error(std::string(field) + " holds a primitive, not an object");
  return Convert(env, env->GetStaticObjectField(static_cast<jclass>(cls), id), type, field);
}

JavaResult JniJavaBridge::CallStatic(JavaRef javaClass, std::string_view method, JavaType result, const Args& args) {
  JNIEnv* env = Env();
  jni::LocalFrame frame(env, kFrameCapacity);
  jobject cls = Get(javaClass);
  if (!cls || !env->IsInstanceOf(cls, reflection_->classClass)) return Error("not a class handle");
  return Invoke(env, static_cast<jclass>(cls), nullptr, method, result, args);
}

JavaResult JniJavaBridge::Call(JavaRef object, std::string_view method, JavaType result, const Args& args) {
  JNIEnv* env = Env();
  jni::LocalFrame frame(env, kFrameCapacity);
  jobject target = Get(object);
  if (!target) return Error("not a live handle");
  return Invoke(env, env->GetObjectClass(target), target, method, result, args);
}

JavaResult JniJavaBridge::New(std::string_view className, const Args& args) {
  JNIEnv* env = Env();
  jni::LocalFrame frame(env, kFrameCapacity);
  std::string error;
  jclass cls = LoadClass(env, className, &error);
  if (!cls) return Error(error);
  return Invoke(env, cls, nullptr, {}, JavaType::Object, args);
}

void JniJavaBridge::Release(JavaRef ref) {
  auto it = handles_.find(ref.id);
  if (it == handles_.end()) return;
  Env()->DeleteGlobalRef(it->second);
  handles_.erase(it);
}

// A constructor when `method` is empty, a static method when `target` is none, else a method
// of `target`.
JavaResult JniJavaBridge::Invoke(JNIEnv* env, jclass cls, jobject target, std::string_view method, JavaType type,
                                 const Args& args) {
  const jni::Reflection& r = *reflection_;
  std::vector<jni::Argument> converted;
  for (size_t i = 0; i < args.size(); ++i) {
    jni::Argument a{jni::Argument::Kind::Null, {}};
    if (auto* n = std::get_if<int32_t>(&args[i])) {
      a = {jni::Argument::Kind::Int, {.i = *n}};
    } else if (auto* s = std::get_if<std::string>(&args[i])) {
      // The new string is a local reference; it lives until the frame opened by the calling method
      // closes, which is after the Java call.
      a = {jni::Argument::Kind::String, {.l = jni::ToJava(env, r, *s)}};
    } else if (auto* ref = std::get_if<JavaRef>(&args[i]); ref && *ref) {
      jobject object = Get(*ref);
      // A handle that is set but no longer live is an error, so that a stale one does not quietly
      // reach Java as null.
      if (!object) return Error("argument " + std::to_string(i + 1) + " is not a live handle");
      a = {jni::Argument::Kind::Object, {.l = object}};
    } else {
      a.value.l = nullptr;
    }
    converted.push_back(a);
  }
  std::vector<jvalue> values;
  for (const auto& a : converted) values.push_back(a.value);

  const bool construct = method.empty();
  const auto kind = construct ? jni::MemberKind::Constructor
                    : target  ? jni::MemberKind::Method
                              : jni::MemberKind::StaticMethod;
  std::string error;
  jobject member = jni::FindMember(env, r, cls, kind, method, converted, &error);
  if (!member) return Error(error);
  // The id comes straight from the reflected member, so no JNI signature string has to be built.
  jmethodID id = env->FromReflectedMethod(member);

  if (construct) {
    jobject made = env->NewObjectA(cls, id, values.data());
    if (std::string e = jni::TakeException(env, r); !e.empty()) return Error(e);
    return {Keep(env, made), {}};
  }
  // JNI has separate call functions for void, int and object results, so the declared return type
  // picks the branch; the type the caller asked for is compared only after the call.
  auto returns = static_cast<jclass>(jni::CallObject(env, member, r.methodReturnType));
  if (env->IsSameObject(returns, r.voidType)) {
    if (target)
      env->CallVoidMethodA(target, id, values.data());
    else
      env->CallStaticVoidMethodA(cls, id, values.data());
    if (std::string e = jni::TakeException(env, r); !e.empty()) return Error(e);
    // The method has already run here: asking a void method for a value gives an error, but its
    // effects remain. The int branch below behaves alike.
    return type == JavaType::Void ? JavaResult{} : Error(std::string(method) + " returns nothing");
  }
  if (env->IsSameObject(returns, r.intType)) {
    jint n =
        target ? env->CallIntMethodA(target, id, values.data()) : env->CallStaticIntMethodA(cls, id, values.data());
    if (std::string e = jni::TakeException(env, r); !e.empty()) return Error(e);
    if (type == JavaType::Void) return {};
    return type == JavaType::Int ? JavaResult{int32_t(n), {}} : Error(std::string(method) + " returns an int");
  }
  // Tested before the call, so a method returning long or boolean is refused without being run.
  if (jni::CallBool(env, returns, r.isPrimitive))
    return Error(std::string(method) + " returns a primitive this bridge does not carry");
  jobject result =
      target ? env->CallObjectMethodA(target, id, values.data()) : env->CallStaticObjectMethodA(cls, id, values.data());
  if (std::string e = jni::TakeException(env, r); !e.empty()) return Error(e);
  return Convert(env, result, type, method);
}

// A null object asked for as String or Object is a success: a default result with no error and no
// new handle. The null tests precede IsInstanceOf, which would accept null as a string.
JavaResult JniJavaBridge::Convert(JNIEnv* env, jobject local, JavaType type, std::string_view what) {
  switch (type) {
    case JavaType::Void:
      return {};
    case JavaType::Int:
      return Error(std::string(what) + " is an object, not an int");
    case JavaType::String:
      if (!local) return {};
      if (!env->IsInstanceOf(local, reflection_->stringClass)) return Error(std::string(what) + " is not a string");
      return {jni::FromJava(env, *reflection_, static_cast<jstring>(local)), {}};
    case JavaType::Object:
      if (!local) return {};
      return {Keep(env, local), {}};
  }
  return {};
}

}  // namespace orv
