// The text of a tour plan's rooms, as a tour package carries it (the entry N + "planrooms"):
// "x^y^heading" per room, rooms separated by ";". x and y place the room on the plan picture,
// from 0 to 1 from its bottom left; heading is the plan direction of the room's panorama's middle,
// in degrees clockwise from the picture's up.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace orv {

struct PlanRoomPlace {
  Vec2 centre;
  float heading = 0;
};

constexpr size_t kMaxPlanRooms = 256;

// None with the reason in `error` when the text is not such a list.
inline std::optional<std::vector<PlanRoomPlace>> ParsePlanRooms(std::string_view text, std::string& error) {
  std::vector<PlanRoomPlace> rooms;
  auto number = [](std::string_view part, float& out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && end == part.data() + part.size() && std::isfinite(out);
  };
  while (!text.empty()) {
    size_t cut = text.find(';');
    std::string_view room = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    std::string which = "room " + std::to_string(rooms.size());
    if (rooms.size() == kMaxPlanRooms) {
      error = "more than " + std::to_string(kMaxPlanRooms) + " rooms";
      return std::nullopt;
    }
    float v[3];
    for (int k = 0; k < 3; ++k) {
      size_t mark = k < 2 ? room.find('^') : room.size();
      if (mark == std::string_view::npos || !number(room.substr(0, mark), v[k])) {
        error = which + ": \"" + std::string(room.substr(0, 40)) + "\" is not x^y^heading";
        return std::nullopt;
      }
      room = mark < room.size() ? room.substr(mark + 1) : std::string_view();
    }
    if (v[0] < 0 || v[0] > 1 || v[1] < 0 || v[1] > 1) {
      error = which + ": the place lies outside the picture (x and y run from 0 to 1)";
      return std::nullopt;
    }
    rooms.push_back({{v[0], v[1]}, v[2]});
  }
  if (rooms.empty()) error = "no rooms";
  if (rooms.empty()) return std::nullopt;
  return rooms;
}

}  // namespace orv
