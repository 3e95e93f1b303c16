// Documents on Android: the system version (SDK level) and the request to view a downloaded
// file, made of calls through the Java bridge. From level 24 on a file goes out as a content
// address of the app's own file provider, whose authority is the package name followed by
// ".fileprovider" (declared in the Android build settings); up to level 23 as a plain file
// address.
//
// Does not: catch what the viewer does with the file, or open web addresses.
#pragma once

#include "platform/java_bridge.h"
#include "platform/opener.h"

namespace orv {

class AndroidDocumentOpener : public DocumentOpener {
 public:
  // Android 7.0: the first level that refuses plain file addresses leaving the app.
  static constexpr int32_t kFirstContentAddressLevel = 24;
  static constexpr const char* kFileProviderSuffix = ".fileprovider";

  explicit AndroidDocumentOpener(JavaBridge& java) : java_(java) {}
  ~AndroidDocumentOpener() override;
  AndroidDocumentOpener(const AndroidDocumentOpener&) = delete;
  AndroidDocumentOpener& operator=(const AndroidDocumentOpener&) = delete;

  // Reads `SDK_INT` of android.os.Build$VERSION and remembers it for the view requests.
  int32_t SystemVersion() override;
  // Answered at once: opened when the activity was started, failed naming the step and the Java
  // error otherwise.
  OpenRequest OpenDocument(const std::string& address, std::string_view mimeType) override;

  // The address made for the last view request; kept until the next one, used for nothing else.
  JavaRef uri;

 private:
  JavaBridge& java_;
  int32_t level_ = 0;
  bool levelRead_ = false;
};

}  // namespace orv
