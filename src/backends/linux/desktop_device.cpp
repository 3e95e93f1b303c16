/*
 * Settles folders and locale once at construction; later an address reaches the opener only after
 * a check, and a refused one comes back as an already answered request.
 */
#include "backends/linux/desktop_device.h"

#include "platform/log.h"
#include "platform/web_address.h"

#include <cstdlib>

namespace orv {
namespace {

std::string EnvironmentLocale() {
  // The first variable set and not empty decides, even if it gives no tag: LC_ALL=C hides
  // LANG=de_DE.UTF-8.
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LocaleTagFromPosix(value);
  return {};
}

}  // namespace

std::string LocaleTagFromPosix(std::string_view name) {
  // Cut before the comparison, so that "C.UTF-8" also counts as "C".
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return {};
  std::string tag(name);
  for (char& c : tag)
    if (c == '_') c = '-';
  return tag;
}

// Members initialise in declaration order: dataDir_ must stay first, as the defaults and folders_
// read it once options.dataDir is moved from.
DesktopDevice::DesktopDevice(DesktopDeviceOptions options)
    : dataDir_(std::move(options.dataDir)),
      persistentDir_(options.persistentDir.empty() ? dataDir_ + "/Persistent" : std::move(options.persistentDir)),
      packagedFilesDir_(options.packagedFilesDir.empty() ? dataDir_ + "/Packaged"
                                                             : std::move(options.packagedFilesDir)),
      screenSize_(options.screenSize),
      localeTag_(options.localeTag.empty() ? EnvironmentLocale() : std::move(options.localeTag)),
      opener_(std::move(options.opener)),
      folders_({dataDir_, persistentDir_}) {}

OpenRequest DesktopDevice::OpenUrl(const std::string& address) {
  if (Status openable = folders_.CheckOpenable(address); !openable)
    return OpenRequest::Answered(OpenOutcome::Refused, openable.Error());
  return opener_.Open(address);
}

// folders_ is not asked here; IsContactAddress alone decides.
OpenRequest DesktopDevice::OpenContactAddress(const std::string& address) {
  if (!IsContactAddress(address))
    return OpenRequest::Answered(OpenOutcome::Refused, "open: refused '" + Excerpt(address) + "': not a phone or mail address");
  return opener_.Open(address);
}

}  // namespace orv
