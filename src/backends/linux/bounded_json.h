// JSON from untrusted packages, parsed with a nesting limit so that no later recursive walk over
// the document (ours or a library's) can run out of stack. Sizes are the caller's to bound.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

constexpr int kMaxJsonDepth = 256;

// None with the reason in `error` when the text is not JSON or nests deeper than `maxDepth`.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string* error, int maxDepth = kMaxJsonDepth);

}  // namespace orv
