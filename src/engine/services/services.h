// The registry of platform services: the host installs one set of backends, and the accessors
// of the platform headers (GetDevice(), GetFiles() ...) hand them to the features. A missing
// service is a wiring fault of the host and stops the program with its name.
#pragma once

namespace orv {

class Device;
class FileSystem;
class FreeSpace;
class HttpClient;
class ContentPackageLoader;
class XrDevices;
class ArKit;
class ScreenCapture;
class ImageCodecs;
class Gallery;
class ShareSheet;
class JavaBridge;
class WallClock;

struct Services {
  Device* device = nullptr;
  FileSystem* files = nullptr;
  FreeSpace* freeSpace = nullptr;
  HttpClient* http = nullptr;
  ContentPackageLoader* packages = nullptr;
  XrDevices* xr = nullptr;
  ArKit* ar = nullptr;
  ScreenCapture* capture = nullptr;
  ImageCodecs* codecs = nullptr;
  Gallery* gallery = nullptr;
  ShareSheet* shareSheet = nullptr;
  JavaBridge* java = nullptr;
  WallClock* clock = nullptr;
};

// Replaces the whole set; the services must outlive their installation. Connects the AR kit's
// reports to the scene's image targets.
void InstallServices(const Services& services);
const Services& InstalledServices();

// Defined here with the others; declared for the features by platform/http.h.
HttpClient& GetHttp();

}  // namespace orv
