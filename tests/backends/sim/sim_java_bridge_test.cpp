/*
 * Drives the simulated Java bridge the way Android code reaches Java: find a class, read a static
 * field, then call methods on the handles that come back. Each operation goes into a log, which
 * the first test compares as text. Answers and failures can be set beforehand under the class and
 * member name, and wrong use comes back as a failed result instead of a made-up value. Handles
 * stay live until they are released.
 */
#include "backends/sim/sim_java_bridge.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Texts = std::vector<std::string>;

TEST(SimJavaBridgeTest, RecordsEachOperationReadablyAndAnswersAsAnAndroidDevice) {
  SimJavaBridge java;
  JavaRef version = java.FindClass("android.os.Build$VERSION").Object();
  EXPECT_EQ(java.GetStatic(version, "SDK_INT", JavaType::Int).Int(), 30);
  java.Release(version);

  JavaRef player = java.FindClass(kHostActivityClass).Object();
  JavaRef activity = java.GetStatic(player, kCurrentActivityField, JavaType::Object).Object();
  JavaRef context = java.Call(activity, "getApplicationContext", JavaType::Object).Object();
  std::string package = java.Call(context, "getPackageName", JavaType::String).String();
  JavaRef file = java.New("java.io.File", {std::string("/p/PdfFile/a b.pdf")}).Object();
  JavaRef provider = java.FindClass("android.support.v4.content.FileProvider").Object();
  // Handles and text can be mixed as arguments. In the log a handle appears as its class and
  // number, and text appears in quotes.
  JavaRef uri =
      java.CallStatic(provider, "getUriForFile", JavaType::Object, {context, package + ".fileprovider", file}).Object();

  EXPECT_EQ(package, "com.orvanta.selu");
  EXPECT_EQ(java.ClassOf(uri), "android.net.Uri");
  Texts texts = java.CallTexts();
  // Handle numbers are not reused here: the Build$VERSION class had 1 and was released, yet the
  // host class takes 2, the activity 3, the context 4 and the file 5. The package name is text and
  // uses up no number.
  EXPECT_EQ(texts, (Texts{
                       "class android.os.Build$VERSION",
                       "android.os.Build$VERSION.SDK_INT",
                       "release android.os.Build$VERSION#1",
                       "class com.orvanta.selu.AppHost",
                       "com.orvanta.selu.AppHost.currentActivity",
                       "android.app.Activity#3.getApplicationContext()",
                       "android.content.Context#4.getPackageName()",
                       "new java.io.File(\"/p/PdfFile/a b.pdf\")",
                       "class android.support.v4.content.FileProvider",
                       "android.support.v4.content.FileProvider.getUriForFile(android.content.Context#4, "
                       "\"com.orvanta.selu.fileprovider\", java.io.File#5)",
                   }));
  // Entry 1 is the second operation, the SDK_INT read. An entry keeps its result as well as its
  // text.
  EXPECT_EQ(java.Calls()[1].result.Int(), 30);
}

TEST(SimJavaBridgeTest, ConfiguredAnswersAndFailuresTakeEffect) {
  SimJavaBridge java;
  // The key has the form the log uses for a static field. It replaces the default of 30 seen in
  // the test above.
  java.SetAnswer("android.os.Build$VERSION.SDK_INT", 23);
  // This key names class and method without a handle number or arguments, so it matches the call
  // on the activity below whatever number that has.
  java.SetFailure("android.app.Activity.startActivity", "android.content.ActivityNotFoundException");
  JavaRef version = java.FindClass("android.os.Build$VERSION").Object();
  EXPECT_EQ(java.GetStatic(version, "SDK_INT", JavaType::Int).Int(), 23);

  JavaRef player = java.FindClass(kHostActivityClass).Object();
  JavaRef activity = java.GetStatic(player, kCurrentActivityField, JavaType::Object).Object();
  JavaRef intent = java.New("android.content.Intent", {std::string("android.intent.action.VIEW")}).Object();
  JavaResult started = java.Call(activity, "startActivity", JavaType::Void, {intent});
  EXPECT_FALSE(started.Ok());
  EXPECT_EQ(started.error, "android.content.ActivityNotFoundException");
}

TEST(SimJavaBridgeTest, MisuseIsAnErrorNotAGuess) {
  SimJavaBridge java;
  JavaRef version = java.FindClass("android.os.Build$VERSION").Object();
  EXPECT_FALSE(java.GetStatic(version, "SDK_INT", JavaType::String).Ok()) << "SDK_INT is an int";

  JavaRef file = java.New("java.io.File", {std::string("/x")}).Object();
  // The file is an object handle and version a class handle. Each is refused where the other kind
  // is needed.
  EXPECT_FALSE(java.GetStatic(file, "separator", JavaType::String).Ok()) << "statics need a class handle";
  EXPECT_FALSE(java.Call(version, "toString", JavaType::String).Ok()) << "calls need an object handle";

  java.Release(file);
  // A released handle is refused, and the refused call is still logged with its failed result.
  EXPECT_FALSE(java.Call(file, "getPath", JavaType::String).Ok());
  EXPECT_FALSE(java.Calls().back().result.Ok());
  java.Release(version);
  // Two handles were made and both released, so the failed calls in between left none behind.
  EXPECT_EQ(java.LiveHandles(), 0u);
}

}  // namespace
}  // namespace orv
