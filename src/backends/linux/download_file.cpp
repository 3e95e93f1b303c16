#include "backends/linux/download_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv {

DownloadFile::~DownloadFile() { Close(); }

void DownloadFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int DownloadFile::Open(const std::string& target, const std::string& url, std::optional<IndexEntry> expected) {
  Close();
  target_ = target;
  url_ = url;
  offset_ = base_ = written_ = 0;
  validator_.clear();
  resumable_ = begun_ = false;
  end_.reset();
  expected_ = std::move(expected);
  hash_.reset();
  if (expected_) hash_.emplace();
  const std::string partial = PartialPath(target);
  // O_NONBLOCK: a FIFO put in its place must not hang the open.
  fd_ = ::open(partial.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat st {};
  bool regular = fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular && (fd_ >= 0 || errno == ELOOP)) {
    // A link or anything else under our name is not ours to follow: it goes, a new file takes its place.
    Close();
    if (::unlink(partial.c_str()) != 0) return errno;
    fd_ = ::open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
    regular = fd_ >= 0 && ::fstat(fd_, &st) == 0;
  }
  if (!regular) {
    int err = errno ? errno : EIO;
    Close();
    return err;
  }
  // One download of a target at a time, also across processes on the same folder.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    int err = errno == EWOULDBLOCK ? EBUSY : errno;
    Close();
    return err;
  }
  auto resume = FindResumePoint(target, url);
  if (resume && resume->offset != uint64_t(st.st_size)) resume.reset();
  // A kept file longer than the published one cannot be its beginning.
  if (resume && expected_ && resume->offset >= expected_->size) resume.reset();
  if (resume && hash_ && !AddFilePrefix(*hash_, fd_, resume->offset)) resume.reset();
  if (!resume) {
    if (hash_) hash_.emplace();
    if (st.st_size > 0 && ::ftruncate(fd_, 0) != 0) {
      int err = errno;
      Close();
      return err;
    }
    return 0;
  }
  offset_ = resume->offset;
  validator_ = resume->validator;
  resumable_ = true;
  return 0;
}

bool DownloadFile::Begin(long status, const std::optional<ContentRange>& range, const std::string& validator,
                         int& err) {
  begun_ = true;
  if (status == 206) {
    // Only the rest of the very file the kept bytes came from, up to its end.
    bool rest = offset_ > 0 && !validator_.empty() && validator == validator_ && range &&
                uint64_t(range->start) == offset_ && range->total >= 0 && range->end == range->total - 1 &&
                (!expected_ || uint64_t(range->total) == expected_->size);
    if (!rest) {
      err = kRangeRefused;
      return false;
    }
    base_ = offset_;
    end_ = uint64_t(range->total);
  } else {
    base_ = 0;
    end_.reset();
    if (offset_ > 0) {
      if (::ftruncate(fd_, 0) != 0) {
        err = errno;
        return false;
      }
      offset_ = 0;
      if (hash_) hash_.emplace();
    }
  }
  written_ = base_;
  // Without a validator nothing tells the next try whether the kept bytes still belong.
  resumable_ = !validator.empty() && SaveValidator(target_, url_, validator);
  if (!resumable_) ::unlink(ValidatorPath(target_).c_str());
  validator_ = validator;
  return true;
}

bool DownloadFile::Write(const char* data, size_t size, int& err) {
  if (end_ && written_ + size > *end_) {
    err = kRangeRefused;
    return false;
  }
  if (hash_) hash_->Add(data, size);
  written_ += size;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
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
