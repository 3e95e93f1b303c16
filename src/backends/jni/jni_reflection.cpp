/*
 * Looks up the reflection classes and method ids the bridge needs, moves text and exceptions
 * between Java and C++, and chooses the overload for a call. A Reflection must be built first,
 * since the other functions read its ids, and Release has to follow the last use. FindMember walks
 * the public members of a class, keeps those that Fits accepts by name, staticness and arguments,
 * then settles on one with AtLeastAsSpecific. The members and strings it hands out are local
 * references, so callers need a local frame around them.
 */
#include "backends/jni/jni_reflection.h"

#include <cassert>

namespace orv::jni {
namespace {

// FindClass gives a local reference, valid only on this thread and until its frame ends; the
// global one serves later calls and other threads until Release.
jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  assert(local && "a java.base class is missing from the VM");
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// FindClass cannot name a primitive such as int, so its Class object is read from the TYPE field
// of the box class, java.lang.Integer in that case.
jclass PrimitiveType(JNIEnv* env, const char* box) {
  jclass boxClass = env->FindClass(box);
  jfieldID type = env->GetStaticFieldID(boxClass, "TYPE", "Ljava/lang/Class;");
  jobject local = env->GetStaticObjectField(boxClass, type);
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  env->DeleteLocalRef(boxClass);
  return global;
}

std::string Describe(JNIEnv* env, const Reflection& r, const Argument& a) {
  switch (a.kind) {
    case Argument::Kind::Null:
      return "null";
    case Argument::Kind::Int:
      return "int";
    case Argument::Kind::String:
      return "java.lang.String";
    case Argument::Kind::Object: {
      jclass cls = env->GetObjectClass(a.value.l);
      std::string name = ClassName(env, r, cls);
      env->DeleteLocalRef(cls);
      return name;
    }
  }
  return "?";
}

// Null fits any parameter that is not primitive. An int fits only int, neither long nor Integer. A
// string fits String and its supertypes, such as CharSequence or Object. An object is tested by
// its runtime class, whatever type it was declared as in Java.
bool Takes(JNIEnv* env, const Reflection& r, jclass parameter, const Argument& a) {
  switch (a.kind) {
    case Argument::Kind::Null:
      return !CallBool(env, parameter, r.isPrimitive);
    case Argument::Kind::Int:
      return env->IsSameObject(parameter, r.intType);
    case Argument::Kind::String:
      return env->IsAssignableFrom(r.stringClass, parameter);
    case Argument::Kind::Object:
      return env->IsInstanceOf(a.value.l, parameter);
  }
  return false;
}

jobjectArray Parameters(JNIEnv* env, const Reflection& r, jobject member, MemberKind kind) {
  jmethodID get = kind == MemberKind::Constructor ? r.constructorParameters : r.methodParameters;
  return static_cast<jobjectArray>(CallObject(env, member, get));
}

// Whether the member is the one asked for and takes the arguments.
bool Fits(JNIEnv* env, const Reflection& r, jobject member, MemberKind kind, std::string_view name,
          const std::vector<Argument>& args) {
  // For constructors the parameters alone decide; the static flag and the name apply to methods
  // only.
  if (kind != MemberKind::Constructor) {
    bool isStatic = (CallInt(env, member, r.methodModifiers) & kStaticModifier) != 0;
    if (isStatic != (kind == MemberKind::StaticMethod)) return false;
    if (FromJava(env, r, static_cast<jstring>(CallObject(env, member, r.methodName))) != name) return false;
  }
  jobjectArray parameters = Parameters(env, r, member, kind);
  // The lengths must agree before elements are read by argument index. A varargs parameter counts
  // as one array parameter.
  if (size_t(env->GetArrayLength(parameters)) != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    auto parameter = static_cast<jclass>(env->GetObjectArrayElement(parameters, jsize(i)));
    bool takes = Takes(env, r, parameter, args[i]);
    env->DeleteLocalRef(parameter);
    if (!takes) return false;
  }
  return true;
}

// Every parameter of `a` can be passed where `b` has its parameter.
bool AtLeastAsSpecific(JNIEnv* env, const Reflection& r, jobject a, jobject b, MemberKind kind) {
  // Both members have passed Fits with the same arguments, so their parameter lists are equally
  // long and one index serves both. f(String) against f(Object) gives true, the other way round
  // false.
  LocalFrame frame(env, 8);
  jobjectArray pa = Parameters(env, r, a, kind);
  jobjectArray pb = Parameters(env, r, b, kind);
  for (jsize i = 0; i < env->GetArrayLength(pa); ++i) {
    LocalFrame inner(env, 4);
    auto ca = static_cast<jclass>(env->GetObjectArrayElement(pa, i));
    auto cb = static_cast<jclass>(env->GetObjectArrayElement(pb, i));
    if (!env->IsAssignableFrom(ca, cb)) return false;
  }
  return true;
}

}  // namespace

// The classes must be found before the method ids, because each GetMethodID below takes one of
// them.
Reflection::Reflection(JNIEnv* env) {
  classClass = GlobalClass(env, "java/lang/Class");
  methodClass = GlobalClass(env, "java/lang/reflect/Method");
  constructorClass = GlobalClass(env, "java/lang/reflect/Constructor");
  fieldClass = GlobalClass(env, "java/lang/reflect/Field");
  stringClass = GlobalClass(env, "java/lang/String");
  throwableClass = GlobalClass(env, "java/lang/Throwable");
  classLoaderClass = GlobalClass(env, "java/lang/ClassLoader");
  intType = PrimitiveType(env, "java/lang/Integer");
  voidType = PrimitiveType(env, "java/lang/Void");
  getMethods = env->GetMethodID(classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  getConstructors = env->GetMethodID(classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  getField = env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
  getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
  methodName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
  methodParameters = env->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
  methodModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
  methodReturnType = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
  constructorParameters = env->GetMethodID(constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
  fieldModifiers = env->GetMethodID(fieldClass, "getModifiers", "()I");
  fieldType = env->GetMethodID(fieldClass, "getType", "()Ljava/lang/Class;");
  // Text crosses as byte arrays with a named charset, because JNI's own UTF functions use a
  // modified UTF-8 that encodes U+0000 and characters beyond U+FFFF differently.
  stringFromBytes = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
  stringGetBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  throwableToString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
  loadClass = env->GetMethodID(classLoaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = env->NewStringUTF("UTF-8");
  utf8 = static_cast<jstring>(env->NewGlobalRef(name));
  env->DeleteLocalRef(name);
}

// Deleting global references takes a JNIEnv, so the owner has to call this while the VM still
// runs; there is no destructor to do it. Method ids are not references and need no release.
void Reflection::Release(JNIEnv* env) {
  for (jobject ref :
       {jobject(classClass), jobject(methodClass), jobject(constructorClass), jobject(fieldClass), jobject(stringClass),
        jobject(throwableClass), jobject(classLoaderClass), jobject(intType), jobject(voidType), jobject(utf8)})
    env->DeleteGlobalRef(ref);
}

std::string TakeException(JNIEnv* env, const Reflection& r) {
  if (!env->ExceptionCheck()) return {};
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before toString is called, because JNI permits few calls while an exception is
  // pending.
  env->ExceptionClear();
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, r.throwableToString));
  // toString may itself throw or return null. A fixed text then stands in, since callers take an
  // empty string to mean that nothing was thrown.
  std::string message = env->ExceptionCheck() || !text ? "a Java exception" : FromJava(env, r, text);
  env->ExceptionClear();
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(thrown);
  return message;
}

jstring ToJava(JNIEnv* env, const Reflection& r, const std::string& text) {
  jbyteArray bytes = env->NewByteArray(jsize(text.size()));
  env->SetByteArrayRegion(bytes, 0, jsize(text.size()), reinterpret_cast<const jbyte*>(text.data()));
  auto result = static_cast<jstring>(env->NewObject(r.stringClass, r.stringFromBytes, bytes, r.utf8));
  env->ExceptionCheck();
  env->DeleteLocalRef(bytes);
  return result;
}

std::string FromJava(JNIEnv* env, const Reflection& r, jstring text) {
  if (!text) return {};
  auto bytes = static_cast<jbyteArray>(CallObject(env, text, r.stringGetBytes, r.utf8));
  std::string result(size_t(env->GetArrayLength(bytes)), '\0');
  env->GetByteArrayRegion(bytes, 0, jsize(result.size()), reinterpret_cast<jbyte*>(result.data()));
  env->DeleteLocalRef(bytes);
  return result;
}

std::string ClassName(JNIEnv* env, const Reflection& r, jclass cls) {
  auto name = static_cast<jstring>(CallObject(env, cls, r.getName));
  std::string result = FromJava(env, r, name);
  env->DeleteLocalRef(name);
  return result;
}

jobject FindMember(JNIEnv* env, const Reflection& r, jclass cls, MemberKind kind, std::string_view name,
                   const std::vector<Argument>& args, std::string* error) {
  // getMethods includes inherited public methods, while getConstructors gives only the class's own
  // public ones.
  auto members = static_cast<jobjectArray>(
      CallObject(env, cls, kind == MemberKind::Constructor ? r.getConstructors : r.getMethods));
  std::vector<jobject> fitting;
  for (jsize i = 0; i < env->GetArrayLength(members); ++i) {
    // Testing a member creates several local references, and a class can have hundreds of methods;
    // this frame drops them after each one.
    env->PushLocalFrame(16);
    jobject member = env->GetObjectArrayElement(members, i);
    if (Fits(env, r, member, kind, name, args))
      fitting.push_back(env->PopLocalFrame(member));  // survives in the caller's frame
    else
      env->PopLocalFrame(nullptr);
  }
  env->DeleteLocalRef(members);

  jobject best = nullptr;
  // A candidate wins if it is at least as specific as each other fitting one. With a string
  // argument f(String) beats f(Object). With null, f(String) and f(Integer) both fit but neither
  // converts to the other, so best stays null.
  for (jobject candidate : fitting) {
    bool beatsAll = true;
    for (jobject other : fitting)
      if (other != candidate && !AtLeastAsSpecific(env, r, candidate, other, kind)) beatsAll = false;
    if (beatsAll) best = candidate;
  }
  if (!best) {
    // For an int and a string passed to a missing static method f of a.B, the text reads "no
    // public static method f(int, java.lang.String) on a.B".
    std::string described;
    for (size_t i = 0; i < args.size(); ++i) described += (i ? ", " : "") + Describe(env, r, args[i]);
    const char* what = kind == MemberKind::Constructor    ? "constructor"
                       : kind == MemberKind::StaticMethod ? "static method"
                                                          : "method";
    *error = std::string(fitting.empty() ? "no public " : "no single most specific ") + what + " " +
             (kind == MemberKind::Constructor ? "" : std::string(name)) + "(" + described + ") on " +
             ClassName(env, r, cls);
  }
  // The winner stays a local reference in the caller's frame.
  for (jobject candidate : fitting)
    if (candidate != best) env->DeleteLocalRef(candidate);
  return best;
}

}  // namespace orv::jni
