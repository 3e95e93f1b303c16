#include "backends/linux/bounded_json.h"

namespace orv {
namespace {

struct TooDeep {};

}  // namespace

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string* error, int maxDepth) {
  // The parser itself keeps its nesting on the heap; the callback stops it before a deep document
  // is handed on.
  auto limit = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (depth >= maxDepth &&
        (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start))
      throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limit);
  } catch (const TooDeep&) {
    if (error) *error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const nlohmann::json::exception& e) {
    if (error) {
      std::string what = e.what();
      size_t bracket = what.find("] ");
      *error = bracket == std::string::npos ? what : what.substr(bracket + 2);
    }
  }
  return std::nullopt;
}

}  // namespace orv
