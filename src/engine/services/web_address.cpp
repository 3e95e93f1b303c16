/*
 * Escapes and unescapes text for addresses, and decides by allow-lists whether a text has the form
 * of a contact address or of an http(s) one. The functions share no state and work on bytes, so
 * UTF-8 text is escaped byte by byte. The two checks judge the text as it stands: neither decodes
 * escapes first.
 */
#include "platform/web_address.h"

#include <cstdio>

namespace orv {

std::string EncodePathSegment(std::string_view segment) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up format as two digits: "é" in UTF-8 becomes "%C3%A9". A
  // negative char would widen to eight digits and be cut off by the buffer.
  for (unsigned char c : segment) {
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += char(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::optional<std::string> DecodePercent(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text, so a trailing "%" or "%4" fails. "%2F" gives 2 * 16
      // + 15 = 47, which is "/".
      int high = i + 2 < text.size() ? hex(text[i + 1]) : -1;
      int low = high >= 0 ? hex(text[i + 2]) : -1;
      if (low < 0) return std::nullopt;
      c = char(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so a raw zero byte and "%00" both fail; a C string would end there.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

bool IsContactAddress(std::string_view address) {
  auto in = [](char c, std::string_view set) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || set.find(c) != std::string_view::npos;
  };
  if (address.size() > 2048) return false;
  if (address.starts_with("tel:")) {
    std::string_view number = address.substr(4);
    // Dropped before the length test, so the limits count digits and hyphens: "tel:+112" leaves
    // "112", which just passes.
    if (number.starts_with("+")) number.remove_prefix(1);
    if (number.size() < 3 || number.size() > 32 || number.front() == '-' || number.back() == '-') return false;
    for (char c : number)
      if (!(c >= '0' && c <= '9') && c != '-') return false;
    return true;
  }
  if (!address.starts_with("mailto:")) return false;
  std::string_view rest = address.substr(7);
  std::string_view query;
  // Only the first "?" splits; a second one stays in the query and fails there, as the set below
  // lacks it.
  if (size_t q = rest.find('?'); q != std::string_view::npos) query = rest.substr(q + 1), rest = rest.substr(0, q);
  size_t at = rest.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= rest.size() || rest.find('@', at + 1) != std::string_view::npos)
    return false;
  for (char c : rest.substr(0, at))
    if (!in(c, "._+-")) return false;
  for (char c : rest.substr(at + 1))
    if (!in(c, ".-")) return false;
  for (char c : query)
    if (!in(c, "%=&-._~")) return false;
  return true;
}

bool IsWebAddress(std::string_view address) {
  size_t colon = address.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (scheme != "http" && scheme != "https") return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7f) return false;
  std::string_view rest = address.substr(colon + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
  return !host.empty() && host.front() != ':';
}

}  // namespace orv
