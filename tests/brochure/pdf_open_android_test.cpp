// Opening the downloaded PDF on Android: the system version read at start and the view request,
// as the simulated Java bridge records them.
#include "brochure_fixture.h"

namespace orv::test {
namespace {

using OpenOnAndroid = BrochureFixture;

// Both levels run in one fixture, so the second round also meets what the first left behind. Level
// 23 must take the address from Uri.fromFile, and level 24, the first above 23, from
// FileProvider.getUriForFile.
TEST_F(OpenOnAndroid, TheViewRequestFollowsTheSystemVersion) {
  const std::string name = "OrvantaSelu-Brochure-2024.pdf";
  for (int32_t level : {23, 24}) {
    SCOPED_TRACE(level);
    fs::remove_all(data);
    sim->java.ClearCalls();
    // The answer has to be in place before StartScene, because the version is read while the scene
    // starts.
    sim->java.SetAnswer("android.os.Build$VERSION.SDK_INT", level);
    // The device's list and the published list name the same PDF and the file is already there, so
    // the sync ends in OpenPdf and the button opens the file instead of downloading it.
    WriteFile(data / "Persistent/PdfFile/orvantapdflist.txt", name);
    WriteFile(data / "Persistent/PdfFile" / name, "%PDF-1.4");
    Publish(name);
    StartScene(PlatformKind::Android);
    EXPECT_EQ(pdf->APILevel, level);
    std::vector<std::string> start = sim->java.CallTexts();
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0], "class android.os.Build$VERSION");
    EXPECT_EQ(start[1], "android.os.Build$VERSION.SDK_INT");
    EXPECT_TRUE(start[2].starts_with("release android.os.Build$VERSION#")) << "the class handle is let go";
    ASSERT_TRUE(Synced());
    ASSERT_EQ(pdf->status, statusPdf::OpenPdf);

    // Clearing here makes index 0 the first call of the view request, which the fixed indices
    // below rely on.
    sim->java.ClearCalls();
    // The opener outlives the scene: the address of the last round's request is let go by this one.
    const size_t handlesBefore = sim->java.LiveHandles() - (sim->documents.android.uri ? 1 : 0);
    Press();
    Confirm();
    EXPECT_FALSE(pdf->panelChoice->Active());

    // Objects are named by the handles the calls returned, so that each is passed on as made.
    const std::vector<JavaCallRecord>& calls = sim->java.Calls();
    // Guards the indexing below, which reads results up to call 11, and the comparison with the 16
    // expected texts.
    ASSERT_GE(calls.size(), 16u);
    auto made = [&](size_t i) { return "#" + std::to_string(calls[i].result.Object().id); };
    const std::string activity = "android.app.Activity" + made(1), context = "android.content.Context" + made(2),
                      intent = "android.content.Intent" + made(6), file = "java.io.File" + made(9),
                      uri = "android.net.Uri" + made(11);
    const std::string path = (data / "Persistent/PdfFile" / name).string();
    // Each entry sits at the index of its call: entry 6 makes the intent, so made(6) names it in
    // the later calls. Only entries 10 and 11 depend on the level.
    std::vector<std::string> expected = {
        "class com.orvanta.selu.AppHost",
        "com.orvanta.selu.AppHost.currentActivity",
        activity + ".getApplicationContext()",
        context + ".getPackageName()",
        "class android.content.Intent",
        "android.content.Intent.ACTION_VIEW",
        "new android.content.Intent(\"android.intent.action.VIEW\")",
        "android.content.Intent.FLAG_ACTIVITY_NEW_TASK",
        "android.content.Intent.FLAG_GRANT_READ_URI_PERMISSION",
        "new java.io.File(\"" + path + "\")",
        level > 23 ? "class android.support.v4.content.FileProvider" : "class android.net.Uri",
        level > 23 ? "android.support.v4.content.FileProvider.getUriForFile(" + context +
                         ", \"com.orvanta.selu.fileprovider\", " + file + ")"
                   : "android.net.Uri.fromFile(" + file + ")",
        intent + ".setDataAndType(" + uri + ", \"application/pdf\")",
        intent + ".addFlags(268435456)",
        intent + ".addFlags(1)",
        activity + ".startActivity(" + intent + ")",
    };
    std::vector<std::string> texts = sim->java.CallTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(expected.size())), expected);
    // After the request itself only releases may follow, in whatever order.
    for (size_t i = expected.size(); i < texts.size(); ++i) EXPECT_TRUE(texts[i].starts_with("release ")) << texts[i];
    EXPECT_EQ(sim->java.LiveHandles(), handlesBefore + 1) << "only the address is kept";
    EXPECT_EQ(sim->java.ClassOf(sim->documents.android.uri), "android.net.Uri");
    // The PDF goes out through the Java bridge alone, not through the device's OpenUrl.
    EXPECT_TRUE(sim->device.OpenedUrls().empty());

    // Opening again lets go of the earlier address.
    Press();
    Confirm();
    EXPECT_EQ(sim->java.LiveHandles(), handlesBefore + 1);
  }
}

TEST_F(OpenOnAndroid, AFailingBridgeCallEndsTheRequestWithoutLeaks) {
  const std::string name = "OrvantaSelu-Brochure-2024.pdf";
  WriteFile(data / "Persistent/PdfFile/orvantapdflist.txt", name);
  WriteFile(data / "Persistent/PdfFile" / name, "%PDF-1.4");
  Publish(name);
  // The File constructor comes after the activity, context and intent have been obtained and
  // before an address exists, so there are handles to let go of when it fails.
  sim->java.SetFailure("java.io.File.<init>", "java.lang.SecurityException: denied");
  StartScene(PlatformKind::Android);
  ASSERT_TRUE(Synced());
  // Counted after the sync, so that the difference covers this one request only.
  const size_t handlesBefore = sim->java.LiveHandles();
  Press();
  Confirm();
  EXPECT_TRUE(runtime.Log().Contains("java.lang.SecurityException: denied"));
  EXPECT_EQ(sim->java.LiveHandles(), handlesBefore);
  for (const std::string& text : sim->java.CallTexts()) EXPECT_EQ(text.find("startActivity"), std::string::npos);
  EXPECT_FALSE(sim->documents.android.uri);
}

}  // namespace
}  // namespace orv::test
