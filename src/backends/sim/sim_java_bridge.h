// The simulated Java bridge: hands out handles, answers static fields and method calls from a
// table keyed "class.member", and records every operation with a readable text, so that tests
// and scripts can check what an Android build would have asked of the system. Starts out
// answering as an Android 11 device running this app.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/java_bridge.h"

namespace orv {

// An answer that is a new object of that class.
struct JavaObjectOf {
  std::string className;
};
using SimJavaAnswer = std::variant<int32_t, std::string, JavaObjectOf>;

enum class JavaOp : int32_t { FindClass, GetStatic, CallStatic, New, Call, Release };

struct JavaCallRecord {
  JavaOp op;
  std::string className;  // the class, or the class of the object called
  std::string member;     // field or method; empty for FindClass, New and Release
  std::vector<JavaValue> args;
  JavaResult result;
  // `class C`, `C.FIELD`, `C.method(args)`, `new C(args)`, `C#3.method(args)`, `release C#3`;
  // strings quoted, objects as class#handle.
  std::string text;
};

class SimJavaBridge : public JavaBridge {
 public:
  SimJavaBridge();

  JavaResult FindClass(std::string_view className) override;
  JavaResult GetStatic(JavaRef javaClass, std::string_view field, JavaType type) override;
  JavaResult CallStatic(JavaRef javaClass, std::string_view method, JavaType result, const Args& args = {}) override;
  JavaResult New(std::string_view className, const Args& args = {}) override;
  JavaResult Call(JavaRef object, std::string_view method, JavaType result, const Args& args = {}) override;
  void Release(JavaRef ref) override;

  // "android.os.Build$VERSION.SDK_INT" -> 23. Members without an answer give 0, "" or a new
  // java.lang.Object; an answer of another type than asked for is an error.
  void SetAnswer(std::string member, SimJavaAnswer answer);
  // The member throws: "android.app.Activity.startActivity", "java.io.File.<init>".
  void SetFailure(std::string member, std::string error);

  const std::vector<JavaCallRecord>& Calls() const { return calls_; }
  std::vector<std::string> CallTexts() const;
  void ClearCalls() { calls_.clear(); }
  // The class of a live handle; "" for none or a released one.
  std::string ClassOf(JavaRef ref) const;
  size_t LiveHandles() const { return handles_.size(); }

 private:
  struct Handle {
    std::string className;
    bool isClass;
  };
  JavaRef NewHandle(std::string className, bool isClass);
  std::string Describe(const JavaValue& value) const;
  std::string DescribeArgs(const Args& args) const;
  JavaResult Answer(const std::string& className, std::string_view member, JavaType type, const Args& args);
  JavaResult Record(JavaOp op, std::string className, std::string_view member, const Args& args, std::string text,
                    JavaResult result);

  std::map<uint64_t, Handle> handles_;
  uint64_t nextId_ = 1;
  std::map<std::string, SimJavaAnswer, std::less<>> answers_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::vector<JavaCallRecord> calls_;
};

}  // namespace orv
