// Web addresses made from, or handed over from, what a server sent: a name put into an address as
// one path segment and read back from one, and the test that an address is a web address before the system opens it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, so that any
// file name, with blanks, "#", "?", "%", "/" or bytes above 127, stays one path segment.
std::string EncodePathSegment(std::string_view segment);

// The bytes behind every %XX of `text`, the rest as it is; none when a "%" is not followed by two
// hexadecimal digits or a byte decodes to NUL.
std::optional<std::string> DecodePercent(std::string_view text);

// An "http://" or "https://" address (scheme in any case) with a host, and no blank, control
// character or byte above 127: the only addresses the system's opener is given from a server.
bool IsWebAddress(std::string_view address);

// A "tel:" address of digits (a leading "+", "-" between them) or a "mailto:" address of one
// mailbox, with an optional "?" query of percent-encoded fields: the only other addresses the
// system's opener is given, by the Contact screen alone.
bool IsContactAddress(std::string_view address);

}  // namespace orv
