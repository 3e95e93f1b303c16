// The outcome of a service call: success, or a failure with a message meant for the log.
// Services report this way; they neither throw nor log themselves.
#pragma once

#include <string>
#include <utility>

namespace orv {

class Status {
 public:
  Status() = default;  // success
  static Status Failure(std::string message) { return Status(message.empty() ? "failed" : std::move(message)); }

  bool Ok() const { return error_.empty(); }
  explicit operator bool() const { return Ok(); }
  const std::string& Error() const { return error_; }

 private:
  explicit Status(std::string error) : error_(std::move(error)) {}
  std::string error_;
};

}  // namespace orv
