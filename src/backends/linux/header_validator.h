// Which validators a server sent (ETag, Last-Modified) may be kept and sent back in a later
// request header: printable text of at most 1 KB. A control character (a bare CR) would end the
// header early, and a huge one would make every later request too long for the server.
#pragma once

#include <cstddef>
#include <string_view>

namespace orv {

inline constexpr size_t kMaxValidatorBytes = 1024;

inline bool IsKeepableValidator(std::string_view value) {
  if (value.empty() || value.size() > kMaxValidatorBytes) return false;
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace orv
