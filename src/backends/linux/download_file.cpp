/*
 * Carries one download from the partial file to the target: Open picks the resume point and takes
 * the lock, Begin settles whether the response continues or restarts, Write appends, and Commit
 * checks and renames. The hash and the byte count cover the whole file, kept bytes included, so a
 * resumed download is checked like a fresh one.
 */
#include "backends/linux/download_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backends/linux/resume_file.h"

namespace orv {

DownloadFile::~DownloadFile() { Close(); }

void DownloadFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int DownloadFile::Open(const std::string& target, const std::string& url, std::optional<IndexEntry> expected) {
  target_ = target;
  url_ = url;
  expected_ = std::move(expected);
  if (expected_) hash_.emplace();
  auto resume = FindResumePoint(target, url);
  // A kept file longer than the published one cannot be its beginning.
  if (resume && expected_ && resume->offset >= expected_->size) resume.reset();
  // A failed read may leave part of the prefix in the hash, so the resume is dropped and the next
  // line starts the hash afresh.
  if (resume && hash_ && !AddFilePrefix(*hash_, PartialPath(target), resume->offset)) resume.reset();
  if (!resume && hash_) hash_.emplace();
  // No O_TRUNC here: another process may be writing this file, so it is emptied only once the lock
  // is held. O_APPEND puts new bytes after the kept ones.
  fd_ = ::open(PartialPath(target).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0666);
  if (fd_ < 0) return errno;
  // One download of a target at a time, also across processes on the same folder.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    int err = errno == EWOULDBLOCK ? EBUSY : errno;
    Close();
    return err;
  }
  if (!resume && ::ftruncate(fd_, 0) != 0) {
    int err = errno;
    Close();
    return err;
  }
  if (resume) {
    offset_ = resume->offset;
    validator_ = resume->validator;
    resumable_ = true;
  }
  return 0;
}

bool DownloadFile::Begin(long status, int64_t rangeStart, const std::string& validator, int& err) {
  begun_ = true;
  if (status == 206) {
    // With nothing kept no range was expected, so a 206 is refused; err stays untouched.
    if (offset_ == 0 || rangeStart != int64_t(offset_)) return false;
    base_ = offset_;
  } else {
    base_ = 0;
    if (offset_ > 0) {
      if (::ftruncate(fd_, 0) != 0) {
        err = errno;
        return false;
      }
      offset_ = 0;
      if (hash_) hash_.emplace();
    }
  }
  // Counts the whole file: 600 kept bytes and a body of 400 end at 1000, which Commit compares
  // with the index.
  written_ = base_;
  // Without a validator nothing tells the next try whether the kept bytes still belong.
  resumable_ = !validator.empty() && SaveValidator(target_, url_, validator);
  if (!resumable_) ::unlink(ValidatorPath(target_).c_str());
  validator_ = validator;
  return true;
}

bool DownloadFile::Write(const char* data, size_t size, int& err) {
  if (hash_) hash_->Add(data, size);
  written_ += size;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The hash and count already include this block, so Commit must not follow a failure.
      err = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

std::string DownloadFile::Commit(bool* mismatch, int* err) {
  *mismatch = false;
  if (expected_) {
    std::string digest = hash_->HexDigest();
    if (written_ != expected_->size || digest != expected_->sha256) {
      *mismatch = true;
      Discard();
      return written_ != expected_->size
                 ? "the file has " + std::to_string(written_) + " bytes, the published index says " +
                       std::to_string(expected_->size)
                 : "the file's SHA-256 differs from the published index";
    }
  }
  int e = 0;
  // Flushed before the rename, so the target's name does not appear ahead of its data.
  if (::fsync(fd_) != 0) e = errno;
  if (::close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (e == 0 && ::rename(PartialPath(target_).c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    *err = e;
    Discard();
    return "cannot write " + target_ + ": " + std::strerror(e);
  }
  ::unlink(ValidatorPath(target_).c_str());
  return {};
}

void DownloadFile::Interrupted() {
  // After a Commit or Discard the descriptor is closed and nothing is left to do.
  if (fd_ < 0) return;
  Close();
  if (!resumable_) DropPartial(target_);
}

void DownloadFile::Discard() {
  if (target_.empty()) return;
  Close();
  DropPartial(target_);
}

}  // namespace orv
