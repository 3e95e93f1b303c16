/*
 * Views a file through a chain of Java bridge calls in which later steps use the handles won by
 * earlier ones. A collector that lives as long as the request sees the result of each step, so a
 * failing step can return at once with its name while the destructor gives back what was taken so
 * far. The address handle is the exception: it moves into the opener's own field and outlives the
 * request. The system level, read by the first request if nobody asked before, decides which kind
 * of address is made.
 */
#include "backends/android/android_document_opener.h"

#include <vector>

#include "platform/log.h"

namespace orv {
namespace {

// The handles one request takes, released when it is over.
class BridgeCalls {
 public:
  explicit BridgeCalls(JavaBridge& java) : java_(java) {}
  // A copy would release the same handles a second time.
  BridgeCalls(const BridgeCalls&) = delete;
  BridgeCalls& operator=(const BridgeCalls&) = delete;
  ~BridgeCalls() {
    for (JavaRef ref : taken_) java_.Release(ref);
  }

  // False, with the failed step and its error kept, when the call failed.
  bool Ok(const JavaResult& result, const char* step) {
    // Noted before the success test, so the handle is given back whichever way the step ends.
    // Strings, numbers and null handles add nothing to the list.
    if (auto* ref = std::get_if<JavaRef>(&result.value); ref && *ref) taken_.push_back(*ref);
    if (result.Ok()) return true;
    failure_ = std::string("at ") + step + ": " + result.error;
    return false;
  }
  // The handle stays with the caller.
  void Keep(JavaRef ref) { std::erase(taken_, ref); }
  // Released with the others.
  void Adopt(JavaRef ref) { taken_.push_back(ref); }
  // Belongs right after an Ok that returned false; until then failure_ is empty.
  OpenRequest Failed() const {
    Log("Android: viewing failed " + failure_);
    return OpenRequest::Answered(OpenOutcome::Failed, failure_);
  }

 private:
  JavaBridge& java_;
  std::vector<JavaRef> taken_;
  std::string failure_;
};

}  // namespace

AndroidDocumentOpener::~AndroidDocumentOpener() {
  if (uri) java_.Release(uri);
}

int32_t AndroidDocumentOpener::SystemVersion() {
  // Set before the lookup, so a failed read is not repeated by every request. Without the class
  // the level stays 0, which selects the plain file address.
  levelRead_ = true;
  level_ = 0;
  JavaResult version = java_.FindClass("android.os.Build$VERSION");
  if (!version.Ok()) {
    Log("Android: no android.os.Build$VERSION: " + version.error);
    return level_;
  }
  JavaResult level = java_.GetStatic(version.Object(), "SDK_INT", JavaType::Int);
  // No collector works here, so the class handle is released by hand, before the result is tested,
  // to cover both outcomes.
  java_.Release(version.Object());
  if (!level.Ok()) Log("Android: cannot read SDK_INT: " + level.error);
  level_ = level.Int();
  return level_;
}

// The steps and their order are Android's: the activity's context gives the package name, the
// intent carries the address, the type and both flags on every level.
OpenRequest AndroidDocumentOpener::OpenDocument(const std::string& address, std::string_view mimeType) {
  if (!levelRead_) SystemVersion();
  BridgeCalls calls(java_);

  JavaResult player = java_.FindClass(kHostActivityClass);
  if (!calls.Ok(player, "the host class")) return calls.Failed();
  JavaResult activity = java_.GetStatic(player.Object(), kCurrentActivityField, JavaType::Object);
  if (!calls.Ok(activity, "the current activity")) return calls.Failed();
  JavaResult context = java_.Call(activity.Object(), "getApplicationContext", JavaType::Object);
  if (!calls.Ok(context, "getApplicationContext")) return calls.Failed();
  JavaResult packageName = java_.Call(context.Object(), "getPackageName", JavaType::String);
  if (!calls.Ok(packageName, "getPackageName")) return calls.Failed();
  const std::string authority = packageName.String() + kFileProviderSuffix;

  JavaResult intentClass = java_.FindClass("android.content.Intent");
  if (!calls.Ok(intentClass, "android.content.Intent")) return calls.Failed();
  JavaResult action = java_.GetStatic(intentClass.Object(), "ACTION_VIEW", JavaType::String);
  if (!calls.Ok(action, "ACTION_VIEW")) return calls.Failed();
  JavaResult intent = java_.New("android.content.Intent", {action.String()});
  if (!calls.Ok(intent, "new Intent")) return calls.Failed();
  JavaResult newTask = java_.GetStatic(intentClass.Object(), "FLAG_ACTIVITY_NEW_TASK", JavaType::Int);
  if (!calls.Ok(newTask, "FLAG_ACTIVITY_NEW_TASK")) return calls.Failed();
  JavaResult grantRead = java_.GetStatic(intentClass.Object(), "FLAG_GRANT_READ_URI_PERMISSION", JavaType::Int);
  if (!calls.Ok(grantRead, "FLAG_GRANT_READ_URI_PERMISSION")) return calls.Failed();
  JavaResult file = java_.New("java.io.File", {address});
  if (!calls.Ok(file, "new File")) return calls.Failed();

  JavaResult made;
  // Level 23 takes the fromFile branch, level 24 getUriForFile. Both leave their result in `made`,
  // so one check below serves them.
  if (level_ >= kFirstContentAddressLevel) {
    JavaResult provider = java_.FindClass("android.support.v4.content.FileProvider");
    if (!calls.Ok(provider, "android.support.v4.content.FileProvider")) return calls.Failed();
    made = java_.CallStatic(provider.Object(), "getUriForFile", JavaType::Object,
                            {context.Object(), authority, file.Object()});
  } else {
    JavaResult uriClass = java_.FindClass("android.net.Uri");
    if (!calls.Ok(uriClass, "android.net.Uri")) return calls.Failed();
    made = java_.CallStatic(uriClass.Object(), "fromFile", JavaType::Object, {file.Object()});
  }
  if (!calls.Ok(made, "the file's address")) return calls.Failed();
  // Taken off the list first, or the collector would release a handle that uri still names. The
  // previous address goes on the list in exchange and is released when this request ends, even if
  // a later step fails; the last one is left to the opener's destructor.
  calls.Keep(made.Object());
  if (uri) calls.Adopt(uri);  // the address of an earlier request, kept until now
  uri = made.Object();

  // One call sets both, because an Intent's separate setData and setType each clear what the other
  // set.
  if (!calls.Ok(java_.Call(intent.Object(), "setDataAndType", JavaType::Object, {uri, std::string(mimeType)}),
                "setDataAndType"))
    return calls.Failed();
  if (!calls.Ok(java_.Call(intent.Object(), "addFlags", JavaType::Object, {newTask.Int()}), "addFlags"))
    return calls.Failed();
  // addFlags adds to the flags already there, so the new-task flag survives. The read grant lets
  // the viewer open a content address that it has no rights to by itself.
  if (!calls.Ok(java_.Call(intent.Object(), "addFlags", JavaType::Object, {grantRead.Int()}), "addFlags"))
    return calls.Failed();
  if (!calls.Ok(java_.Call(activity.Object(), "startActivity", JavaType::Void, {intent.Object()}), "startActivity"))
    return calls.Failed();
  return OpenRequest::Answered(OpenOutcome::Opened);
}

}  // namespace orv
