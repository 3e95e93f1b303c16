/*
 * Reads the development's JSON into plain structs and resolves the names in it. LoadDevelopment
 * follows the order of dependence: default heights before the units that fall back on them, a
 * storey's rooms before its openings and furniture, and units before the tours and show units that
 * refer to them. Reader fetches values together with the path of their entry, so that a failure
 * can say where it happened. Openings and furniture keep rooms as indices into their storey's
 * list, so the order of that list must not change afterwards.
 */
#include "model.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace sample {
namespace {

using nlohmann::json;

// Carries the file name for the errors; `where` is the entry's path, giving messages such as
// "file: /units/0: needs "id"".
struct Reader {
  std::string file;
  [[noreturn]] void Fail(const std::string& where, const std::string& why) const {
    throw std::runtime_error(file + ": " + where + ": " + why);
  }
  const json& Need(const json& o, const char* key, const std::string& where) const {
    // The check must come before the lookup: indexing a const JSON object with an absent key is
    // undefined. The returned reference points into the document, which has to outlive it.
    if (!o.is_object() || !o.contains(key)) Fail(where, std::string("needs \"") + key + "\"");
    return o[key];
  }
  float Num(const json& o, const char* key, const std::string& where) const {
    const json& v = Need(o, key, where);
    if (!v.is_number()) Fail(where + "/" + key, "expected a number");
    return v.get<float>();
  }
  // The fallback covers only an absent key; a value of the wrong type still fails.
  float Num(const json& o, const char* key, float fallback, const std::string& where) const {
    return o.contains(key) ? Num(o, key, where) : fallback;
  }
  std::string Str(const json& o, const char* key, const std::string& where) const {
    const json& v = Need(o, key, where);
    if (!v.is_string()) Fail(where + "/" + key, "expected a string");
    return v.get<std::string>();
  }
  std::string Str(const json& o, const char* key, const std::string& fallback, const std::string& where) const {
    return o.contains(key) ? Str(o, key, where) : fallback;
  }
  Rect ReadRect(const json& v, const std::string& where) const {
    if (!v.is_array() || v.size() != 4) Fail(where, "expected [x0, z0, x1, z1]");
    Rect r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    // Corners must run from low to high, so later code can count on a positive width and depth.
    if (r.x1 <= r.x0 || r.z1 <= r.z0) Fail(where, "an empty rectangle");
    return r;
  }
};

// Plan lines within a millimetre count as one, which absorbs float rounding in the coordinates.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// The plan line two rooms share, and the span along it where both touch.
bool SharedLine(const Rect& a, const Rect& b, Opening& o, float& lo, float& hi) {
  // Sets lo and hi to the overlap of two ranges: 0..4 and 2..6 give 2..4. Rooms that meet only at
  // a corner have no overlap longer than a millimetre and are refused.
  auto span = [&](float a0, float a1, float b0, float b1) {
    lo = std::max(a0, b0);
    hi = std::min(a1, b1);
    return hi - lo > 1e-3f;
  };
  // Rooms side by side in x share a wall that runs along z. Returning at once is right even
  // without an overlap in z: such rooms cannot overlap in x by more than the tolerance, so the
  // second test could not succeed either.
  if (Near(a.x1, b.x0) || Near(a.x0, b.x1)) {
    o.alongZ = true;
    o.line = Near(a.x1, b.x0) ? a.x1 : a.x0;
    return span(a.z0, a.z1, b.z0, b.z1);
  }
  if (Near(a.z1, b.z0) || Near(a.z0, b.z1)) {
    o.alongZ = false;
    o.line = Near(a.z1, b.z0) ? a.z1 : a.z0;
    return span(a.x0, a.x1, b.x0, b.x1);
  }
  return false;
}

Opening ReadOpening(const Reader& rd, const json& d, const Storey& s, bool door, const std::string& where) {
  Opening o;
  o.door = door;
  o.width = rd.Num(d, "width", where);
  o.sill = door ? 0.f : rd.Num(d, "sill", 0.9f, where);
  o.head = rd.Num(d, "head", door ? 2.1f : 2.3f, where);
  // A door's sill is 0, so its height is also its head and takes precedence over "head".
  if (door && d.contains("height")) o.head = rd.Num(d, "height", where);
  float lo = 0, hi = 0;
  // Two rooms name an inner wall, whose line and extent come from where they touch. One room needs
  // a side as well, and the opening may then lie anywhere along that whole side.
  if (d.contains("rooms")) {
    const json& names = d["rooms"];
    if (!names.is_array() || names.size() != 2) rd.Fail(where + "/rooms", "expected two room names");
    for (const json& n : names) {
      int i = s.RoomIndex(n.get<std::string>());
      if (i < 0) rd.Fail(where + "/rooms", "no room \"" + n.get<std::string>() + "\" on this storey");
      o.rooms.push_back(i);
    }
    if (!SharedLine(s.rooms[size_t(o.rooms[0])].rect, s.rooms[size_t(o.rooms[1])].rect, o, lo, hi))
      rd.Fail(where, "the two rooms share no wall");
  } else {
    std::string name = rd.Str(d, "room", where);
    int i = s.RoomIndex(name);
    if (i < 0) rd.Fail(where + "/room", "no room \"" + name + "\" on this storey");
    o.rooms.push_back(i);
    const Rect& r = s.rooms[size_t(i)].rect;
    std::string side = rd.Str(d, "side", where);
    // z grows to the north, so the north wall is at z1; likewise the east wall is at x1.
    if (side == "north" || side == "south") {
      o.alongZ = false;
      o.line = side == "north" ? r.z1 : r.z0;
      lo = r.x0, hi = r.x1;
    } else if (side == "east" || side == "west") {
      o.alongZ = true;
      o.line = side == "east" ? r.x1 : r.x0;
      lo = r.z0, hi = r.z1;
    } else {
      rd.Fail(where + "/side", "north, south, east or west, not \"" + side + "\"");
    }
  }
  // "at" is a plan coordinate, not a distance from the wall's end, and defaults to the middle of
  // the span. On a span of 2..4 a door 0.9 wide is centred at 3 and covers 2.55..3.45; at 2.4 it
  // would begin at 1.95 and fail below.
  o.centre = rd.Num(d, "at", (lo + hi) / 2, where);
  if (o.centre - o.width / 2 < lo - 1e-3f || o.centre + o.width / 2 > hi + 1e-3f)
    rd.Fail(where, "the opening does not fit the wall it is on");
  return o;
}

}  // namespace

Rgb ParseColour(const std::string& hex) {
  if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error("\"" + hex + "\" is not a colour #RRGGBB");
  // Channel i takes the two digits from position 1 + 2i, just after the '#'. "80" is 128 / 255 =
  // 0.50, which becomes about 0.22 in linear light; 0 and 1 stay as they are.
  auto channel = [&](int i) {
    float v = float(std::stoi(hex.substr(size_t(1 + 2 * i), 2), nullptr, 16)) / 255.f;
    return std::pow(v, 2.2f);  // linear, for lighting
  };
  return {channel(0), channel(1), channel(2)};
}

// Returns the first match; the loader refuses a second room of the same name. Test for a negative
// result before using it as an index.
int Storey::RoomIndex(const std::string& name) const {
  for (size_t i = 0; i < rooms.size(); ++i)
    if (rooms[i].name == name) return int(i);
  return -1;
}

Rect Unit::Footprint() const {
  // Starts from a real room, because a default rectangle would pull the origin in: rooms spanning
  // 2..5 and 5..9 must give 2..9, not 0..9. A unit whose first storey is absent or has no rooms
  // throws here.
  Rect f = storeys.at(0).rooms.at(0).rect;
  for (const Storey& s : storeys)
    for (const Room& r : s.rooms) {
      f.x0 = std::min(f.x0, r.rect.x0), f.z0 = std::min(f.z0, r.rect.z0);
      f.x1 = std::max(f.x1, r.rect.x1), f.z1 = std::max(f.z1, r.rect.z1);
    }
  return f;
}

// The reference points into `units`, so adding a unit afterwards can leave it dangling. The loader
// calls this only once the units are complete.
const Unit& Development::UnitById(const std::string& id) const {
  for (const Unit& u : units)
    if (u.id == id) return u;
  throw std::runtime_error("no unit \"" + id + "\"");
}

Development LoadDevelopment(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // Parsing with exceptions off yields a discarded value for bad text, so the error can go through
  // Fail and name the file.
  json doc = json::parse(text.str(), nullptr, false);
  Reader rd{path};
  if (doc.is_discarded()) rd.Fail("/", "not valid JSON");
  // ParseColour knows only the text, so this adds the entry's path to its error. The fallback is
  // parsed the same way as a value from the file.
  auto colour = [&](const json& o, const char* key, const std::string& fallback, const std::string& where) {
    try {
      return ParseColour(rd.Str(o, key, fallback, where));
    } catch (const std::runtime_error& e) {
      rd.Fail(where + "/" + key, e.what());
    }
  };

  Development dev;
  dev.name = rd.Str(doc, "name", "/");
  dev.tagline = rd.Str(doc, "tagline", "/");
  dev.modelScale = rd.Num(doc, "modelScale", "/");
  float storeyHeight = rd.Num(doc, "storeyHeight", "/");
  float ceilingHeight = rd.Num(doc, "ceilingHeight", "/");
  const json& sun = rd.Need(doc, "sun", "/");
  dev.sunAzimuth = rd.Num(sun, "azimuth", "/sun");
  dev.sunElevation = rd.Num(sun, "elevation", "/sun");
  const json& towers = rd.Need(doc, "towers", "/");
  for (size_t i = 0; i < towers.size(); ++i) {
    std::string w = "/towers/" + std::to_string(i);
    Tower tower{rd.Str(towers[i], "name", w), int(rd.Num(towers[i], "floors", w)),
                rd.ReadRect(rd.Need(towers[i], "footprint", w), w + "/footprint"),
                colour(towers[i], "colour", "#E0DCD0", w), rd.Str(towers[i], "code", w), {}};
    const json& plate = rd.Need(towers[i], "plate", w);
    for (size_t j = 0; j < plate.size(); ++j) {
      std::string wj = w + "/plate/" + std::to_string(j);
      PlateSlot slot{rd.Str(plate[j], "type", wj), rd.Str(plate[j], "facing", wj)};
      // Only the facing can be checked here; the slot's type names a unit, and those are read
      // further down.
      if (slot.facing != "north" && slot.facing != "east" && slot.facing != "south" && slot.facing != "west")
        rd.Fail(wj + "/facing", "expected north, east, south or west");
      tower.plate.push_back(slot);
    }
    dev.towers.push_back(std::move(tower));
  }
  const json& site = rd.Need(doc, "sitePlan", "/");
  dev.sitePlan.address = rd.Str(site, "address", "/sitePlan");
  dev.sitePlan.maps = rd.Str(site, "maps", "/sitePlan");
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  if (dev.sitePlan.maps.rfind("https://", 0) != 0) rd.Fail("/sitePlan/maps", "expected an https address");
  dev.sitePlan.floorPremium = rd.Num(site, "floorPremium", "/sitePlan");
  const json& facilities = rd.Need(site, "facilities", "/sitePlan");
  for (size_t i = 0; i < facilities.size(); ++i) {
    std::string w = "/sitePlan/facilities/" + std::to_string(i);
    dev.sitePlan.facilities.push_back({rd.Str(facilities[i], "name", w),
                                       rd.ReadRect(rd.Need(facilities[i], "rect", w), w + "/rect"),
                                       colour(facilities[i], "colour", "#D7CFC0", w)});
  }
  const json& units = rd.Need(doc, "units", "/");
  for (size_t u = 0; u < units.size(); ++u) {
    std::string w = "/units/" + std::to_string(u);
    const json& ud = units[u];
    Unit unit;
    unit.id = rd.Str(ud, "id", w);
    unit.name = rd.Str(ud, "name", w);
    unit.tower = rd.Str(ud, "tower", w);
    unit.summary = rd.Str(ud, "summary", w);
    unit.area = rd.Num(ud, "area", w);
    unit.bedrooms = int(rd.Num(ud, "bedrooms", 0, w));
    // Without a price the unit keeps 0, which means it is not for sale.
    if (ud.contains("price")) {
      if (!ud["price"].is_number() || ud["price"].get<double>() < 0) rd.Fail(w + "/price", "expected a number of rupiah");
      unit.price = ud["price"].get<double>();
    }
    unit.storeyHeight = rd.Num(ud, "storeyHeight", storeyHeight, w);
    unit.ceilingHeight = rd.Num(ud, "ceilingHeight", ceilingHeight, w);
    const json& storeys = rd.Need(ud, "storeys", w);
    for (size_t s = 0; s < storeys.size(); ++s) {
      std::string ws = w + "/storeys/" + std::to_string(s);
      const json& sd = storeys[s];
      Storey storey;
      const json& rooms = rd.Need(sd, "rooms", ws);
      for (size_t r = 0; r < rooms.size(); ++r) {
        std::string wr = ws + "/rooms/" + std::to_string(r);
        Room room;
        room.name = rd.Str(rooms[r], "name", wr);
        // Checked before the room is added, so it cannot match itself. Doors, furniture and tours
        // refer to rooms by name, and a duplicate would be unreachable for them.
        if (storey.RoomIndex(room.name) >= 0) rd.Fail(wr, "a second room \"" + room.name + "\"");
        room.rect = rd.ReadRect(rd.Need(rooms[r], "rect", wr), wr + "/rect");
        room.floor = rd.Str(rooms[r], "floor", wr);
        room.wall = colour(rooms[r], "wall", "#EEEEEE", wr);
        room.outdoor = rooms[r].value("outdoor", false);
        storey.rooms.push_back(room);
      }
      // Doors come before windows in `openings`. Both lists need the storey's rooms complete,
      // since ReadOpening looks them up.
      for (const char* list : {"doors", "windows"}) {
        if (!sd.contains(list)) continue;
        for (size_t i = 0; i < sd[list].size(); ++i)
          storey.openings.push_back(ReadOpening(rd, sd[list][i], storey, std::string(list) == "doors",
                                                ws + "/" + list + "/" + std::to_string(i)));
      }
      if (sd.contains("furniture"))
        for (size_t i = 0; i < sd["furniture"].size(); ++i) {
          std::string wf = ws + "/furniture/" + std::to_string(i);
          const json& fd = sd["furniture"][i];
          Furniture f;
          std::string room = rd.Str(fd, "room", wf);
          f.room = storey.RoomIndex(room);
          if (f.room < 0) rd.Fail(wf + "/room", "no room \"" + room + "\" on this storey");
          f.kind = rd.Str(fd, "kind", wf);
          const json& at = rd.Need(fd, "at", wf);
          f.x = at.at(0).get<float>(), f.z = at.at(1).get<float>();
          f.rot = rd.Num(fd, "rot", 0, wf);
          // Size and colour stay unset when absent, so a reader of the data can tell "not given"
          // from a chosen value.
          if (fd.contains("size")) f.size = std::array<float, 2>{fd["size"].at(0).get<float>(), fd["size"].at(1).get<float>()};
          if (fd.contains("colour")) f.colour = colour(fd, "colour", "", wf);
          f.chairs = int(rd.Num(fd, "chairs", 0, wf));
          storey.furniture.push_back(f);
        }
      unit.storeys.push_back(std::move(storey));
    }
    dev.units.push_back(std::move(unit));
  }
  const json& tours = rd.Need(doc, "tours", "/");
  for (size_t t = 0; t < tours.size(); ++t) {
    std::string w = "/tours/" + std::to_string(t);
    Tour tour{rd.Str(tours[t], "name", w), rd.Str(tours[t], "unit", w), rd.Str(tours[t], "package", "", w), {}};
    const Unit& unit = dev.UnitById(tour.unit);
    for (size_t r = 0; r < rd.Need(tours[t], "rooms", w).size(); ++r) {
      std::string wr = w + "/rooms/" + std::to_string(r);
      const json& rdoc = tours[t]["rooms"][r];
      TourRoom room{rd.Str(rdoc, "name", wr), {}};
      // Tours stay on the first storey, the one whose boxes WriteDepth traces.
      if (unit.storeys[0].RoomIndex(room.name) < 0) rd.Fail(wr, "no room \"" + room.name + "\" on the ground storey");
      for (const json& m : rd.Need(rdoc, "moves", wr)) room.moves.push_back(m.get<std::string>());
      tour.rooms.push_back(room);
    }
    dev.tours.push_back(std::move(tour));
  }
  const json& shows = rd.Need(doc, "showUnits", "/");
  for (size_t i = 0; i < shows.size(); ++i) {
    std::string w = "/showUnits/" + std::to_string(i);
    const json& sd = shows[i];
    ShowUnit s;
    s.tower = int(rd.Num(sd, "tower", w));
    s.index = int(rd.Num(sd, "index", w));
    s.unit = rd.Str(sd, "unit", w);
    // Called only for its exception when the unit is unknown; the result is not needed.
    dev.UnitById(s.unit);
    s.package = rd.Str(sd, "package", "", w);
    s.target = rd.Str(sd, "target", w);
    s.placement = rd.Str(sd, "placement", "", w);
    s.dayNight = sd.value("dayNight", false);
    s.info = sd.value("info", false);
    s.floors = sd.value("floors", false);
    dev.showUnits.push_back(s);
  }
  // Runs last because towers are read before units. Each plate slot must name a unit with a price
  // above 0, so a unit without a price may appear in tours but not on a plate.
  for (size_t i = 0; i < dev.towers.size(); ++i)
    for (size_t j = 0; j < dev.towers[i].plate.size(); ++j) {
      const std::string& type = dev.towers[i].plate[j].type;
      bool known = false;
      for (const Unit& u : dev.units) known = known || (u.id == type && u.price > 0);
      if (!known)
        rd.Fail("/towers/" + std::to_string(i) + "/plate/" + std::to_string(j), "no unit \"" + type + "\" with a price");
    }
  return dev;
}

}  // namespace sample
