/*
 * Plays the Java side from two tables, failures and answers, without running any Java. Operations
 * on a handle resolve it to a class name, and Answer() then looks up the member under that name.
 * Each operation ends in Record(), which logs it whether it succeeded or failed. Classes and
 * objects share one handle map, and an entry stays there until Release().
 */
#include "backends/sim/sim_java_bridge.h"

namespace orv {
namespace {

const char* TypeName(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return "void";
    case JavaType::Int:
      return "an int";
    case JavaType::String:
      return "a string";
    case JavaType::Object:
      return "an object";
  }
  return "?";
}

JavaType TypeOfAnswer(const SimJavaAnswer& answer) {
  if (std::holds_alternative<int32_t>(answer)) return JavaType::Int;
  if (std::holds_alternative<std::string>(answer)) return JavaType::String;
  return JavaType::Object;
}

JavaResult Error(std::string message) { return {{}, std::move(message)}; }

}  // namespace

SimJavaBridge::SimJavaBridge() {
  SetAnswer("android.os.Build$VERSION.SDK_INT", 30);
  // These answers chain by class name: the activity field gives an android.app.Activity, its
  // getApplicationContext an android.content.Context, and that one's getPackageName the package
  // name. With a class name changed in one link, the next lookup misses and falls back to a
  // default.
  SetAnswer(std::string(kHostActivityClass) + "." + std::string(kCurrentActivityField),
            JavaObjectOf{"android.app.Activity"});
  SetAnswer("android.app.Activity.getApplicationContext", JavaObjectOf{"android.content.Context"});
  SetAnswer("android.content.Context.getPackageName", std::string("com.orvanta.selu"));
  SetAnswer("android.content.Intent.ACTION_VIEW", std::string("android.intent.action.VIEW"));
  SetAnswer("android.content.Intent.FLAG_ACTIVITY_NEW_TASK", 0x10000000);
  SetAnswer("android.content.Intent.FLAG_GRANT_READ_URI_PERMISSION", 0x00000001);
  SetAnswer("android.content.Intent.setDataAndType", JavaObjectOf{"android.content.Intent"});
  SetAnswer("android.content.Intent.addFlags", JavaObjectOf{"android.content.Intent"});
  SetAnswer("android.support.v4.content.FileProvider.getUriForFile", JavaObjectOf{"android.net.Uri"});
  SetAnswer("android.net.Uri.fromFile", JavaObjectOf{"android.net.Uri"});
}

void SimJavaBridge::SetAnswer(std::string member, SimJavaAnswer answer) {
  answers_[std::move(member)] = std::move(answer);
}

void SimJavaBridge::SetFailure(std::string member, std::string error) {
  failures_[std::move(member)] = std::move(error);
}

std::vector<std::string> SimJavaBridge::CallTexts() const {
  std::vector<std::string> texts;
  for (const auto& c : calls_) texts.push_back(c.text);
  return texts;
}

std::string SimJavaBridge::ClassOf(JavaRef ref) const {
  auto it = handles_.find(ref.id);
  return it == handles_.end() ? std::string() : it->second.className;
}

JavaRef SimJavaBridge::NewHandle(std::string className, bool isClass) {
  // Numbers only go up, so a released handle never comes to name a later object.
  JavaRef ref{nextId_++};
  handles_[ref.id] = {std::move(className), isClass};
  return ref;
}

std::string SimJavaBridge::Describe(const JavaValue& value) const {
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
  if (auto* r = std::get_if<JavaRef>(&value)) {
    // A reference without a live handle reads ?#7, so the log still shows which number was used.
    std::string cls = ClassOf(*r);
    return (cls.empty() ? "?" : cls) + "#" + std::to_string(r->id);
  }
  return "null";
}

std::string SimJavaBridge::DescribeArgs(const Args& args) const {
  std::string text = "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + Describe(args[i]);
  return text + ")";
}

JavaResult SimJavaBridge::Record(JavaOp op, std::string className, std::string_view member, const Args& args,
                                 std::string text, JavaResult result) {
  calls_.push_back({op, std::move(className), std::string(member), args, result, std::move(text)});
  return result;
}

JavaResult SimJavaBridge::Answer(const std::string& className, std::string_view member, JavaType type,
                                 const Args& args) {
  // Stale references among the arguments fail the call before either table is read. A reference
  // that tests false is let through.
  for (const auto& a : args)
    if (auto* r = std::get_if<JavaRef>(&a); r && *r && !handles_.contains(r->id))
      return Error("argument #" + std::to_string(r->id) + " is not a live handle");
  std::string key = className + "." + std::string(member);
  // Failures come first: they win over an answer for the same key, and they also reach Void calls,
  // which return before the answer table.
  if (auto f = failures_.find(key); f != failures_.end()) return Error(f->second);
  if (type == JavaType::Void) return {};
  auto a = answers_.find(key);
  if (a == answers_.end()) {
    switch (type) {
      case JavaType::Int:
        return {int32_t{0}, {}};
      case JavaType::String:
        return {std::string(), {}};
      default:
        // The default object is a handle like others: it counts in LiveHandles() until released.
        return {NewHandle("java.lang.Object", false), {}};
    }
  }
  // A mismatch is reported, not converted: SDK_INT asked for as a string gives
  // "android.os.Build$VERSION.SDK_INT is not a string".
  if (TypeOfAnswer(a->second) != type) return Error(key + " is not " + std::string(TypeName(type)));
  if (auto* i = std::get_if<int32_t>(&a->second)) return {*i, {}};
  if (auto* s = std::get_if<std::string>(&a->second)) return {*s, {}};
  return {NewHandle(std::get<JavaObjectOf>(a->second).className, false), {}};
}

JavaResult SimJavaBridge::FindClass(std::string_view className) {
  // Any name succeeds, as neither table is consulted. Finding the same class twice gives two
  // handles, each released on its own.
  JavaRef ref = NewHandle(std::string(className), true);
  return Record(JavaOp::FindClass, std::string(className), {}, {}, "class " + std::string(className), {ref, {}});
}

JavaResult SimJavaBridge::GetStatic(JavaRef javaClass, std::string_view field, JavaType type) {
  auto it = handles_.find(javaClass.id);
  if (it == handles_.end() || !it->second.isClass)
    return Record(JavaOp::GetStatic, "", field, {}, "?." + std::string(field), Error("not a class handle"));
  const std::string cls = it->second.className;
  // Void is refused here because Answer() would treat it as a call without a result and report
  // success.
  JavaResult result = type == JavaType::Void ? Error("a field has a type") : Answer(cls, field, type, {});
  return Record(JavaOp::GetStatic, cls, field, {}, cls + "." + std::string(field), result);
}

JavaResult SimJavaBridge::CallStatic(JavaRef javaClass, std::string_view method, JavaType type, const Args& args) {
  auto it = handles_.find(javaClass.id);
  // Built ahead of the handle check, so that a refused call is still logged with its arguments, as
  // ?.method(5, "a").
  std::string text = "." + std::string(method) + DescribeArgs(args);
  if (it == handles_.end() || !it->second.isClass)
    return Record(JavaOp::CallStatic, "", method, args, "?" + text, Error("not a class handle"));
  const std::string cls = it->second.className;
  return Record(JavaOp::CallStatic, cls, method, args, cls + text, Answer(cls, method, type, args));
}

JavaResult SimJavaBridge::New(std::string_view className, const Args& args) {
  std::string cls(className);
  std::string text = "new " + cls + DescribeArgs(args);
  // A constructor is looked up as the Void member <init>, so a failure set for
  // "java.io.File.<init>" or a stale argument stops it before a handle is made. An answer set
  // under that key has no effect.
  JavaResult check = Answer(cls, "<init>", JavaType::Void, args);
  if (!check.Ok()) return Record(JavaOp::New, cls, {}, args, text, check);
  return Record(JavaOp::New, cls, {}, args, text, {NewHandle(cls, false), {}});
}

JavaResult SimJavaBridge::Call(JavaRef object, std::string_view method, JavaType type, const Args& args) {
  auto it = handles_.find(object.id);
  std::string text = "#" + std::to_string(object.id) + "." + std::string(method) + DescribeArgs(args);
  // Class handles are refused here, just as object handles are in GetStatic() and CallStatic().
  if (it == handles_.end() || it->second.isClass)
    return Record(JavaOp::Call, "", method, args, "?" + text, Error("not an object handle"));
  const std::string cls = it->second.className;
  // The key uses the exact class the handle was made with. Superclasses are not searched, so an
  // answer must be set under that very name.
  return Record(JavaOp::Call, cls, method, args, cls + text, Answer(cls, method, type, args));
}

void SimJavaBridge::Release(JavaRef ref) {
  // Text and class are read before the erase, which takes the class name away. The caller gets no
  // result, so a second release shows only as an error in the record.
  std::string text = "release " + Describe(ref);
  std::string cls = ClassOf(ref);
  JavaResult result = handles_.erase(ref.id) ? JavaResult{} : Error("not a live handle");
  Record(JavaOp::Release, cls, {}, {}, text, result);
}

}  // namespace orv
