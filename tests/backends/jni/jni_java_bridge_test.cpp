// The JNI bridge on a real Java VM: classes, static fields, constructors and methods found by
// name and arguments, strings in UTF-8, Java exceptions as errors, and handles.
#include "backends/jni/jni_java_bridge.h"

#include <gtest/gtest.h>

#include "java_vm_for_tests.h"

namespace orv::test {
namespace {

// Each test gets a new bridge over the one VM of the process, while the Java side keeps its state
// from test to test. SetUp empties the call log, so a test can compare the whole log. The SDK
// level is not reset, so a test that reads it sets it first.
class JniBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TestJavaVm(), nullptr) << "the Java VM did not start";
    bridge = std::make_unique<JniJavaBridge>(TestJavaVm());
    standIns.ClearCalls();
  }

  // A failed lookup is reported without ending the test, which then goes on with whatever Object()
  // gives.
  JavaRef Class(const char* name) {
    JavaResult found = bridge->FindClass(name);
    EXPECT_TRUE(found.Ok()) << found.error;
    return found.Object();
  }
  // Two checks, because a call can succeed and still return no object.
  JavaRef Made(const JavaResult& result) {
    EXPECT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.Object());
    return result.Object();
  }

  StandIns standIns;
  std::unique_ptr<JniJavaBridge> bridge;
};

TEST_F(JniBridgeTest, StaticFieldsByTypeAndTheirErrors) {
  // The level is written through plain JNI, so the read below is compared with a value that never
  // passed through the bridge.
  standIns.SetSdkLevel(23);
  JavaRef version = Class("android.os.Build$VERSION");
  JavaRef intent = Class("android.content.Intent");
  EXPECT_EQ(bridge->GetStatic(version, "SDK_INT", JavaType::Int).Int(), 23);
  EXPECT_EQ(bridge->GetStatic(intent, "ACTION_VIEW", JavaType::String).String(), "android.intent.action.VIEW");
  EXPECT_EQ(bridge->GetStatic(intent, "FLAG_ACTIVITY_NEW_TASK", JavaType::Int).Int(), 0x10000000);

  struct Case {
    JavaRef cls;
    const char* field;
    JavaType type;
    const char* error;
  };
  // An instance handle where a class handle is needed, for the last case.
  JavaRef object = Made(bridge->New("android.content.Intent"));
  const Case cases[] = {
      {version, "SDK_INT", JavaType::String, "SDK_INT holds a primitive"},
      {intent, "ACTION_VIEW", JavaType::Int, "ACTION_VIEW is not an int"},
      {intent, "NO_SUCH_FIELD", JavaType::Int, "java.lang.NoSuchFieldException: NO_SUCH_FIELD"},
      {object, "ACTION_VIEW", JavaType::String, "not a class handle"},
  };
  // Each case asks for a real handle with one thing wrong: the type, the field name or the kind of
  // handle. The error must say which.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    JavaResult result = bridge->GetStatic(c.cls, c.field, c.type);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  // The message carries the name with slashes, so the dotted name was converted for JNI's
  // FindClass. With a class loader the failure reads differently, as the last test shows.
  JavaResult missing = bridge->FindClass("android.no.Such");
  EXPECT_NE(missing.error.find("android/no/Such"), std::string::npos) << missing.error;
}

TEST_F(JniBridgeTest, OverloadsAreChosenByTheArguments) {
  JavaRef empty = Made(bridge->New("android.content.Intent"));
  Made(bridge->New("android.content.Intent", {std::string("android.intent.action.VIEW")}));
  Made(bridge->New("android.content.Intent", {empty}));
  // The log lists the three constructors in the order of the New calls, which shows that the
  // string and the Intent handle each picked their own overload.
  EXPECT_EQ(standIns.Calls(), "new Intent()\nnew Intent(android.intent.action.VIEW)\nnew Intent(Intent)");

  // A null fits both Intent(Intent) and Intent(String), and neither is more specific.
  JavaResult ambiguous = bridge->New("android.content.Intent", {std::monostate{}});
  EXPECT_NE(ambiguous.error.find("no single most specific constructor (null)"), std::string::npos) << ambiguous.error;
  // addFlags takes an int, and the string "1" is not converted to one, so no overload fits. The
  // error spells out the argument types that were tried.
  JavaResult none = bridge->Call(empty, "addFlags", JavaType::Object, {std::string("1")});
  EXPECT_NE(none.error.find("no public method addFlags(java.lang.String) on android.content.Intent"), std::string::npos)
      << none.error;

  // Results by the asked type; a method's own class or a superclass's is found alike.
  JavaRef same = Made(bridge->Call(empty, "addFlags", JavaType::Object, {int32_t{0x10000000}}));
  EXPECT_EQ(bridge->Call(same, "getFlags", JavaType::Int).Int(), 0x10000000);
  EXPECT_TRUE(bridge->Call(empty, "addFlags", JavaType::Void, {int32_t{1}}).Ok());
  // The Void call threw its result away but still ran: 0x10000000 with flag 1 added gives
  // 0x10000001.
  EXPECT_EQ(bridge->Call(empty, "getFlags", JavaType::Int).Int(), 0x10000001);
  // An int result asked for as a string is an error, not a conversion.
  EXPECT_FALSE(bridge->Call(empty, "getFlags", JavaType::String).Ok());
  JavaRef activity = Made(bridge->New("android.app.Activity", {std::string("com.orvanta.selu")}));
  EXPECT_EQ(bridge->Call(activity, "getPackageName", JavaType::String).String(), "com.orvanta.selu");
}

TEST_F(JniBridgeTest, StringsTravelAsUtf8AndExceptionsAsErrors) {
  // JNI's own UTF functions use modified UTF-8, which writes the emoji as two surrogates of three
  // bytes each instead of these four bytes. A bridge that passed the bytes straight through would
  // break here, though é alone would survive.
  const std::string path = "/data/PdfFile/Brosur \xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\xA0.pdf";  // é and a house emoji
  JavaRef file = Made(bridge->New("java.io.File", {path}));
  EXPECT_EQ(bridge->Call(file, "getPath", JavaType::String).String(), path);

  JavaRef provider = Class("android.support.v4.content.FileProvider");
  JavaRef context = Made(bridge->New("android.content.Context", {std::string("com.orvanta.selu")}));
  // The error is the exception's class name, a colon and its message. The exception must also be
  // cleared, since the next JNI call may not run while one is pending.
  JavaResult refused =
      bridge->CallStatic(provider, "getUriForFile", JavaType::Object, {context, std::string("other.authority"), file});
  EXPECT_EQ(refused.error,
            "java.lang.IllegalArgumentException: Failed to find configured root for authority other.authority");
  JavaRef uri = Made(bridge->CallStatic(provider, "getUriForFile", JavaType::Object,
                                        {context, std::string("com.orvanta.selu.fileprovider"), file}));
  // The folder /data/PdfFile shows up as "pdf" in the address, and the space and accents stay
  // unescaped.
  EXPECT_EQ(bridge->Call(uri, "toString", JavaType::String).String(),
            "content://com.orvanta.selu.fileprovider/pdf/Brosur \xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\xA0.pdf");
}

TEST_F(JniBridgeTest, HandlesLiveUntilReleased) {
  JavaRef intent = Class("android.content.Intent");
  JavaRef made = Made(bridge->New("android.content.Intent"));
  // Class handles count as well as object handles.
  EXPECT_EQ(bridge->LiveHandles(), 2u);
  bridge->Release(made);
  // Releasing twice must change nothing; a second decrease would leave 0 instead of 1.
  bridge->Release(made);
  EXPECT_EQ(bridge->LiveHandles(), 1u);
  EXPECT_EQ(bridge->Get(made), nullptr);
  EXPECT_EQ(bridge->Call(made, "getFlags", JavaType::Int).error, "not a live handle");
  // The new object is made after the release. If it were given the old handle's identity, the
  // stale argument would pass for a live one.
  EXPECT_EQ(bridge->Call(Made(bridge->New("android.content.Intent")), "addFlags", JavaType::Object, {made}).error,
            "argument 1 is not a live handle");
  bridge->Release(intent);
}

TEST_F(JniBridgeTest, ClassesCanComeFromAGivenClassLoader) {
  JNIEnv* env = TestJavaEnv();
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  jobject loader = env->CallStaticObjectMethod(
      loaderClass, env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;"));
  // With -Xcheck:jni a Java call should be followed by an exception check before the next JNI
  // call.
  ASSERT_FALSE(env->ExceptionCheck());
  JniJavaBridge loading(TestJavaVm(), {.classLoader = loader});
  // The local reference goes right after construction, so the lookups below work only if the
  // bridge holds a reference of its own.
  env->DeleteLocalRef(loader);
  env->DeleteLocalRef(loaderClass);
  // A level other than the 23 used above, so a value left by that test cannot pass.
  standIns.SetSdkLevel(24);
  JavaResult version = loading.FindClass("android.os.Build$VERSION");
  ASSERT_TRUE(version.Ok()) << version.error;
  // Reading 24 also shows that the loader gave the same class that plain FindClass found, as a
  // second copy would have its own SDK_INT.
  EXPECT_EQ(loading.GetStatic(version.Object(), "SDK_INT", JavaType::Int).Int(), 24);
  EXPECT_NE(loading.FindClass("android.no.Such").error.find("ClassNotFoundException"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
