// The file a download writes: the partial file of resume_file.h, gone on from where an earlier
// try stopped or started empty, hashed while it grows when a published index gives the digest to
// expect, and renamed onto the target only when complete (and, with an index, matching it).
// An interrupted download keeps it for the next try when the server gave a validator; every
// other failure removes it.
//
// Not here: the transfer (http_curl.cpp), which says what the response was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/linux/package_index.h"
#include "backends/linux/resume_file.h"
#include "backends/linux/sha256.h"

namespace orv {

// The error of Begin and Write that is no errno: the response is not the part of the file asked for.
inline constexpr int kRangeRefused = -1;

class DownloadFile {
 public:
  DownloadFile() = default;
  ~DownloadFile();
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  // Opens the partial file of `target` (a link or other non-file in its place is removed, never
  // followed), forgetting any earlier Open; 0, or the errno of the failure. With `expected`, the
  // bytes kept from an earlier try are hashed now.
  int Open(const std::string& target, const std::string& url, std::optional<IndexEntry> expected);
  bool IsOpen() const { return fd_ >= 0; }

  // What the request asks for: the bytes after Offset(), if they still belong to Validator().
  uint64_t Offset() const { return offset_; }
  const std::string& Validator() const { return validator_; }

  // The final response's headers are in. A 206 goes on from Offset() only when it carries the
  // validator sent in If-Range and a Content-Range from Offset() to the end of the file (of the
  // published size, with an index); any other success status starts over from empty (the server
  // sent the file whole). Records the response's validator. False, with `err` kRangeRefused, for a
  // 206 that cannot go on; with an errno when the file cannot be emptied.
  bool Begin(long status, const std::optional<ContentRange>& range, const std::string& validator, int& err);
  bool Begun() const { return begun_; }
  // Bytes of the file at the start of this response (0 after starting over).
  uint64_t Base() const { return base_; }

  // False with kRangeRefused for bytes past the end a 206 announced.
  bool Write(const char* data, size_t size, int& err);
  // The body reached the end its Content-Range gave (always, for a file sent whole).
  bool RangeComplete() const { return !end_ || written_ == *end_; }

  // The body is complete: checks it against the index entry, flushes it and moves it onto the
  // target. Empty on success; otherwise the reason, with `mismatch` telling a file that differs
  // from the published one (a server failure) from one that could not be written.
  std::string Commit(bool* mismatch, int* err);

  // The transfer stopped short: the file stays for a later try when it can be resumed.
  void Interrupted();
  // Anything else went wrong: nothing is kept.
  void Discard();

 private:
  void Close();
  std::string target_, url_;
  int fd_ = -1;
  uint64_t offset_ = 0, base_ = 0, written_ = 0;
  std::string validator_;  // of the bytes kept, for If-Range
  bool resumable_ = false;  // the file on disk has a validator beside it
  bool begun_ = false;
  std::optional<uint64_t> end_;  // the size the file has once a 206 has sent its whole range
  std::optional<IndexEntry> expected_;
  std::optional<Sha256> hash_;
};

}  // namespace orv
