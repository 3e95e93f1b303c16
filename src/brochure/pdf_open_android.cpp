// PdfManager on Android: the system version and the request to view the downloaded PDF, made
// through the Java bridge.
#include "brochure/pdf_manager.h"

#include <vector>

#include "platform/log.h"

namespace orv {
namespace {

constexpr const char* kFileProviderSuffix = ".fileprovider";

// The handles one request takes, released when it is over.
class BridgeCalls {
 public:
  explicit BridgeCalls(JavaBridge& java) : java_(java) {}
  BridgeCalls(const BridgeCalls&) = delete;
  BridgeCalls& operator=(const BridgeCalls&) = delete;
  ~BridgeCalls() {
    for (JavaRef ref : taken_) java_.Release(ref);
  }

  // False, with the step and the error logged, when the call failed.
  bool Ok(const JavaResult& result, const char* step) {
    if (auto* ref = std::get_if<JavaRef>(&result.value); ref && *ref) taken_.push_back(*ref);
    if (result.Ok()) return true;
    Log(std::string("Pdf: viewing on Android failed at ") + step + ": " + result.error);
    return false;
  }
  // The handle stays with the caller.
  void Keep(JavaRef ref) { std::erase(taken_, ref); }
  // Released with the others.
  void Adopt(JavaRef ref) { taken_.push_back(ref); }

 private:
  JavaBridge& java_;
  std::vector<JavaRef> taken_;
};

}  // namespace

int32_t PdfManager::getSDKInt() {
  JavaBridge& java = GetJavaBridge();
  JavaResult version = java.FindClass("android.os.Build$VERSION");
  if (!version.Ok()) {
    Log("Pdf: no android.os.Build$VERSION: " + version.error);
    return 0;
  }
  JavaResult level = java.GetStatic(version.Object(), "SDK_INT", JavaType::Int);
  java.Release(version.Object());
  if (!level.Ok()) Log("Pdf: cannot read SDK_INT: " + level.error);
  return level.Int();
}

void PdfManager::OpenPdfAndroid() {
  JavaBridge& java = GetJavaBridge();
  BridgeCalls calls(java);

  JavaResult player = java.FindClass(kHostActivityClass);
  if (!calls.Ok(player, "the host class")) return;
  JavaResult activity = java.GetStatic(player.Object(), kCurrentActivityField, JavaType::Object);
  if (!calls.Ok(activity, "the current activity")) return;
  JavaResult context = java.Call(activity.Object(), "getApplicationContext", JavaType::Object);
  if (!calls.Ok(context, "getApplicationContext")) return;
  JavaResult packageName = java.Call(context.Object(), "getPackageName", JavaType::String);
  if (!calls.Ok(packageName, "getPackageName")) return;
  const std::string authority = packageName.String() + kFileProviderSuffix;

  JavaResult intentClass = java.FindClass("android.content.Intent");
  if (!calls.Ok(intentClass, "android.content.Intent")) return;
  JavaResult action = java.GetStatic(intentClass.Object(), "ACTION_VIEW", JavaType::String);
  if (!calls.Ok(action, "ACTION_VIEW")) return;
  JavaResult intent = java.New("android.content.Intent", {action.String()});
  if (!calls.Ok(intent, "new Intent")) return;
  JavaResult newTask = java.GetStatic(intentClass.Object(), "FLAG_ACTIVITY_NEW_TASK", JavaType::Int);
  if (!calls.Ok(newTask, "FLAG_ACTIVITY_NEW_TASK")) return;
  JavaResult grantRead = java.GetStatic(intentClass.Object(), "FLAG_GRANT_READ_URI_PERMISSION", JavaType::Int);
  if (!calls.Ok(grantRead, "FLAG_GRANT_READ_URI_PERMISSION")) return;
  JavaResult file = java.New("java.io.File", {headerPathDevice + DataListUsing});
  if (!calls.Ok(file, "new File")) return;

  // From Android 7.0 (level 24) a plain file address may not leave the app: it goes out as a
  // content address of the app's own file provider.
  JavaResult address;
  if (APILevel > 23) {
    JavaResult provider = java.FindClass("android.support.v4.content.FileProvider");
    if (!calls.Ok(provider, "android.support.v4.content.FileProvider")) return;
    address = java.CallStatic(provider.Object(), "getUriForFile", JavaType::Object,
                              {context.Object(), authority, file.Object()});
  } else {
    JavaResult uriClass = java.FindClass("android.net.Uri");
    if (!calls.Ok(uriClass, "android.net.Uri")) return;
    address = java.CallStatic(uriClass.Object(), "fromFile", JavaType::Object, {file.Object()});
  }
  if (!calls.Ok(address, "the file's address")) return;
  calls.Keep(address.Object());
  if (uri) calls.Adopt(uri);  // the address of an earlier request, kept until now
  uri = address.Object();

  if (!calls.Ok(java.Call(intent.Object(), "setDataAndType", JavaType::Object, {uri, std::string("application/pdf")}),
                "setDataAndType"))
    return;
  if (!calls.Ok(java.Call(intent.Object(), "addFlags", JavaType::Object, {newTask.Int()}), "addFlags")) return;
  if (!calls.Ok(java.Call(intent.Object(), "addFlags", JavaType::Object, {grantRead.Int()}), "addFlags")) return;
  calls.Ok(java.Call(activity.Object(), "startActivity", JavaType::Void, {intent.Object()}), "startActivity");
}

}  // namespace orv
