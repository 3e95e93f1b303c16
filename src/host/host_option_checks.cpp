/*
 * Checks option values against the disk and the known locales before a run. The checks go one
 * after another and the first failure's text is returned, so an empty string means none of them
 * failed. The data folder comes last because its check is the one that writes to disk: an earlier
 * failure leaves no new folder behind.
 */
#include "host/host_option_checks.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/numbers.h"
#include "platform/web_address.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Opening a folder for reading can succeed on Linux, so callers test `is_directory` themselves.
bool Readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// The way the HTTP client will read it: at least one certificate, and nothing that is not PEM.
std::string CheckCaFile(const std::string& path) {
  std::FILE* f = fs::is_directory(path) ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return "--ca-file " + path + " cannot be read";
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  ERR_clear_error();  // what failed is told here, not left for the HTTP client to find
  int certificates = 0;
  // Entries may also be keys or revocation lists, whose `x509` is null: a file with just a private
  // key counts 0 and is refused below. A null `infos` skips the loop.
  for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i)
    if (sk_X509_INFO_value(infos, i)->x509) ++certificates;
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  if (!infos) return "--ca-file " + path + " does not read as PEM certificates";
  if (certificates == 0) return "--ca-file " + path + " holds no PEM certificate";
  return {};
}

std::string CheckDataDir(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return "--data-dir " + path + " is a file, not a folder";
  fs::create_directories(path, ec);
  if (ec) return "--data-dir " + path + " cannot be made: " + ec.message();
  // Writing is the test: permission bits say nothing for root or a read-only mount.
  std::string probe = (fs::path(path) / ".orvanta-write-XXXXXX").string();
  // mkstemp fills in the X's with an unused name, so the probe cannot overwrite a file already in
  // the folder.
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return "--data-dir " + path + " is not writable";
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

std::string CheckHostOptions(const HostOptions& o) {
  if (!o.server.empty() && !IsWebAddress(o.server))
    return "--server is an http:// or https:// address with a host, not " + o.server;
  if (!o.caFile.empty()) {
    if (std::string error = CheckCaFile(o.caFile); !error.empty()) return error;
  }
  if (!NumberFormatForLocale(o.locale)) return "--locale " + o.locale + " is not a locale the app knows";
  if (!o.serve.empty() && !fs::is_directory(o.serve)) return "--serve " + o.serve + " is not a folder";
  if (!o.cameraFile.empty() && !fs::is_directory(o.cameraFile) && !Readable(o.cameraFile))
    return "--camera-file " + o.cameraFile + " cannot be read";
  if (!o.cameraSettings.empty() && (fs::is_directory(o.cameraSettings) || !Readable(o.cameraSettings)))
    return "--camera-settings " + o.cameraSettings + " cannot be read";
  if (!o.dataDir.empty()) return CheckDataDir(o.dataDir);
  return {};
}

}  // namespace orv
