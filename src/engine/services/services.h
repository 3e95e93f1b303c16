// The set of platform services a host installs into the run's context (app_context.h); the
// accessors of the platform headers (GetDevice(), GetFiles() ...) hand them to the features.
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
class DocumentOpener;
class WallClock;
class DocumentWriter;
class PdfRenderer;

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
  DocumentOpener* documents = nullptr;
  WallClock* clock = nullptr;
  PdfRenderer* pdf = nullptr;
  DocumentWriter* printer = nullptr;
};

// Defined here with the others; declared for the features by platform/http.h.
HttpClient& GetHttp();

}  // namespace orv
