// The Android view request on a real Java VM, through the JNI bridge, against stand-ins of the
// Android classes that record what they were asked: the classes, arguments, order and the
// branch between system levels 23 and 24 as Java sees them.
#include <gtest/gtest.h>

#include "backends/android/android_document_opener.h"
#include "backends/jni/java_vm_for_tests.h"
#include "backends/jni/jni_java_bridge.h"
#include "engine/core/runtime.h"

namespace orv::test {
namespace {

TEST(AndroidDocumentOpenerOnJavaVm, TheViewRequestReachesAndroidInOrder) {
  ASSERT_NE(TestJavaVm(), nullptr) << "the Java VM did not start";
  JniJavaBridge bridge(TestJavaVm());
  Runtime runtime;
  StandIns standIns;
  standIns.SetActivity("com.orvanta.selu");

  const std::string path = "/data/user/0/com.orvanta.selu/files/PdfFile/OrvantaSelu-Brochure-2024.pdf";
  struct Case {
    int32_t level;
    std::string address;  // what makes the file's address, and the address made
    std::string uri;
  };
  const Case cases[] = {
      {23, "Uri.fromFile(" + path + ")", "file://" + path},
      {24, "FileProvider.getUriForFile(Context(com.orvanta.selu), com.orvanta.selu.fileprovider, " + path + ")",
       "content://com.orvanta.selu.fileprovider/pdf/OrvantaSelu-Brochure-2024.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    AndroidDocumentOpener opener(bridge);
    standIns.SetSdkLevel(c.level);
    EXPECT_EQ(opener.SystemVersion(), c.level);
    EXPECT_EQ(bridge.LiveHandles(), 0u);

    standIns.ClearCalls();
    EXPECT_TRUE(opener.OpenDocument(path, "application/pdf").Opened());
    EXPECT_EQ(standIns.Calls(),
              "getApplicationContext()\n"
              "getPackageName()\n"
              "new Intent(android.intent.action.VIEW)\n" +
                  c.address +
                  "\n"
                  "setDataAndType(" +
                  c.uri +
                  ", application/pdf)\n"
                  "addFlags(0x10000000)\n"
                  "addFlags(0x1)\n"
                  "startActivity(Intent{android.intent.action.VIEW " +
                  c.uri + " application/pdf 0x10000001})");
    EXPECT_FALSE(runtime.Log().Contains("Android:")) << "no step failed";
    EXPECT_EQ(bridge.LiveHandles(), 1u) << "only the address is kept";
  }
}

}  // namespace
}  // namespace orv::test
