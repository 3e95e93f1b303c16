// The sample development as data (sample/model/development.json): towers, unit plans with rooms,
// openings and furniture, the tours walked through those plans and the show units built from them.
// Plan coordinates are metres, x to the east and z to the north; y is up from a storey's floor.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sample {

struct Rgb {
  float r = 1, g = 1, b = 1;
};

struct Rect {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float Width() const { return x1 - x0; }
  float Depth() const { return z1 - z0; }
  float Area() const { return Width() * Depth(); }
  float Cx() const { return (x0 + x1) / 2; }
  float Cz() const { return (z0 + z1) / 2; }
};

struct Room {
  std::string name;
  Rect rect;
  std::string floor;  // a floor material name
  Rgb wall;
  bool outdoor = false;
};

// A gap in the wall on one plan line: the line x = at (alongZ) or z = at, centred at `centre`.
struct Opening {
  bool door = true;
  bool alongZ = false;  // the wall runs along z (it lies on x = line)
  float line = 0;
  float centre = 0;
  float width = 0;
  float sill = 0, head = 2.1f;
  std::vector<int> rooms;  // one (an outside wall) or two
};

struct Furniture {
  int room = 0;
  std::string kind;
  float x = 0, z = 0;
  float rot = 0;                     // degrees, turning the piece's front (+z) clockwise seen from above
  std::optional<std::array<float, 2>> size;  // width along its front, depth
  std::optional<Rgb> colour;
  int chairs = 0;
};

struct Storey {
  std::vector<Room> rooms;
  std::vector<Opening> openings;
  std::vector<Furniture> furniture;
  int RoomIndex(const std::string& name) const;  // -1 when absent
};

struct Unit {
  std::string id, name, tower, summary;
  float area = 0;
  int bedrooms = 0;
  double price = 0;  // list price in rupiah on the first floor; 0 when the unit is not for sale
  float storeyHeight = 3, ceilingHeight = 2.8f;
  std::vector<Storey> storeys;
  Rect Footprint() const;
};

struct TourRoom {
  std::string name;
  std::vector<std::string> moves;
};

struct Tour {
  std::string name, unit, package;  // package empty for a built-in tour
  std::vector<TourRoom> rooms;
};

struct ShowUnit {
  int tower = 0, index = 0;
  std::string unit, package, target, placement;
  bool dayNight = false, info = false, floors = false;
};

// One home on every floor of a tower: its unit type and the side its windows face. The plate lists
// them clockwise from the north-west corner; a unit's position is its place in that list, from 1.
struct PlateSlot {
  std::string type;    // a Unit id
  std::string facing;  // north, east, south or west
};

struct Tower {
  std::string name;
  int floors = 0;
  Rect footprint;
  Rgb colour;
  std::string code;  // the letter that begins its unit codes
  std::vector<PlateSlot> plate;
};

struct Facility {
  std::string name;
  Rect rect;
  Rgb colour;
};

struct SitePlan {
  std::string address, maps;  // maps: an https address of the location on a map
  double floorPremium = 0;    // the share added to a list price for each floor above the first
  std::vector<Facility> facilities;
};

struct Development {
  std::string name, tagline;
  float modelScale = 0.25f;
  float sunAzimuth = 200, sunElevation = 40;  // degrees; azimuth clockwise from north
  std::vector<Tower> towers;
  std::vector<Unit> units;
  std::vector<Tour> tours;
  std::vector<ShowUnit> showUnits;
  SitePlan sitePlan;
  const Unit& UnitById(const std::string& id) const;
};

// Throws std::runtime_error naming the file and the entry at fault.
Development LoadDevelopment(const std::string& path);

Rgb ParseColour(const std::string& hex);

}  // namespace sample
