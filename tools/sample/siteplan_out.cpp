/*
 * Draws the site plan pictures with cairo and writes the unit catalogue and the first availability
 * list from the same model. The pictures and the catalogue share the metre-to-pixel mapping, so
 * the tower rectangles in the JSON match those on the drawn map. The catalogue and the list share
 * the code and price functions, so a unit carries the same code and price in both. WriteSitePlan
 * runs the parts one after another; they pass nothing to each other, but the file names it saves
 * under must equal those in the catalogue's assets.
 */
#include "siteplan_out.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "image_io.h"

namespace sample {
namespace {

using nlohmann::json;

constexpr const char* kFont = "DejaVu Sans";
// The top view covers this square of the plan, in metres, drawn kMapSide pixels wide.
constexpr double kMapX0 = -50, kMapZ0 = -48, kMapSpan = 96;
// With a span of 96 m this makes 11.25 pixels to the metre.
constexpr int kMapSide = 1080;
constexpr int kPlateWidth = 1080, kPlateHeight = 600;

// Owns a cairo surface and its context for the length of one drawing. Pass it by reference, as a
// copy would release the same handles a second time.
struct Pen {
  // The surface has to stay declared before the context, since members are initialised in this
  // order and the context is created from it.
  cairo_surface_t* surface;
  cairo_t* cr;
  Pen(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
  ~Pen() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Cairo reports a failed write through its status only, so it is turned into an exception here.
  void Save(const std::string& path) {
    MakeParent(path);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(path + ": cannot be written");
  }
  // Model colours are linear, for lighting; a drawing takes them as they were written.
  void Colour(const Rgb& c, double a = 1) {
    // The exponent undoes the linear form: a linear 0.5 is drawn as about 0.73. Alpha is passed on
    // unchanged.
    cairo_set_source_rgba(cr, std::pow(c.r, 1 / 2.2), std::pow(c.g, 1 / 2.2), std::pow(c.b, 1 / 2.2), a);
  }
  void Colour(const char* hex, double a = 1) { Colour(ParseColour(hex), a); }
  void Fill(double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  }
  // A stroke is centred on its path, so a line of 4 reaches 2 pixels to either side of the
  // rectangle.
  void Frame(double x, double y, double w, double h, double line) {
    cairo_set_line_width(cr, line);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
  }
  // Centred on (x, y).
  void Label(double x, double y, double size, bool bold, const std::string& text) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The text's ink box is centred, not its origin. With x 100, a width of 40 and a bearing of 2,
    // drawing starts at 78 and the ink covers 80 to 120.
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
  }
};

// Plan metres to top-view pixels, north up.
double MapX(double x) { return (x - kMapX0) / kMapSpan * kMapSide; }
// Flips the axis, as z grows northwards and pixels grow downwards: z 48 lands on row 0 and z -48
// on row 1080.
double MapY(double z) { return (kMapZ0 + kMapSpan - z) / kMapSpan * kMapSide; }

// z1 is the northern edge and so the top one; swapping it with z0 would give a negative height.
void MapRect(Pen& p, const Rect& r) { p.Fill(MapX(r.x0), MapY(r.z1), MapX(r.x1) - MapX(r.x0), MapY(r.z0) - MapY(r.z1)); }

// A unit's place on its tower's plate, in plan metres: the sides' strips a third of the way in,
// the east and west ones between the north and south strips.
Rect SlotRect(const Tower& t, size_t slot) {
  // Finds how many units face the same way and which of them this slot is, in plate order. The
  // count is at least 1, since the slot matches itself, so the shares below never divide by zero.
  const Rect& f = t.footprint;
  const std::string& side = t.plate[slot].facing;
  size_t count = 0, index = 0;
  for (size_t j = 0; j < t.plate.size(); ++j)
    if (t.plate[j].facing == side) {
      if (j == slot) index = count;
      ++count;
    }
  const float dz = f.Depth() / 3, dx = f.Width() / 3;
  // Slots run clockwise round the tower: west to east along the north side, north to south on the
  // east, then back along the south and up the west. With two north units on a 30 m front the
  // first takes metres 0 to 15; on the south side the first takes the eastern half.
  const float share = float(index) / float(count), next = float(index + 1) / float(count);
  if (side == "north") return {f.x0 + f.Width() * share, f.z1 - dz, f.x0 + f.Width() * next, f.z1};
  if (side == "south") return {f.x1 - f.Width() * next, f.z0, f.x1 - f.Width() * share, f.z0 + dz};
  // East and west units share only the middle third of the depth, which keeps them clear of the
  // corner units.
  const float z0 = f.z0 + dz, span = f.Depth() - 2 * dz;
  if (side == "east") return {f.x1 - dx, z0 + span * (1 - next), f.x1, z0 + span * (1 - share)};
  // Reached by each facing other than the three tested above, not only by "west".
  return {f.x0, z0 + span * share, f.x0 + dx, z0 + span * next};
}

// The colour follows the type's position in dev.units, so inserting a type shifts the colours
// after it, and an eighth type repeats the first colour. An unknown type also gets the first. The
// palette is static, so the returned reference stays valid.
const Rgb& TypeColour(const Development& dev, const std::string& type) {
  static const Rgb palette[] = {ParseColour("#9CC5A1"), ParseColour("#E9C46A"), ParseColour("#8AB6D6"), ParseColour("#F4A261"),
                                ParseColour("#C3A6D8"), ParseColour("#E76F51"), ParseColour("#6FB3B8")};
  for (size_t i = 0; i < dev.units.size(); ++i)
    if (dev.units[i].id == type) return palette[i % std::size(palette)];
  return palette[0];
}

// Later shapes cover earlier ones, so the order is ground, roads, plot, facilities, towers and
// arrow.
void WriteMap(const Development& dev, const std::string& path) {
  Pen p(kMapSide, kMapSide);
  p.Colour("#6E8F4E");
  p.Fill(0, 0, kMapSide, kMapSide);
  p.Colour("#6B6B6B");
  // The roads run past the mapped square on purpose of reaching its edges; cairo clips the rest.
  MapRect(p, {-60, -46, 60, -38});
  MapRect(p, {-48, -60, -40, 60});
  p.Colour("#CFC7B8");
  MapRect(p, {-40, -38, 40, 36});
  for (const Facility& f : dev.sitePlan.facilities) {
    p.Colour(f.colour);
    MapRect(p, f.rect);
    p.Colour("#1E2A30");
    p.Label(MapX(f.rect.Cx()), MapY(f.rect.Cz()), 20, false, f.name);
  }
  for (const Tower& t : dev.towers) {
    p.Colour("#000000", 0.25);
    // A shadow one metre to the east and south, drawn before the tower so that only its rim shows.
    MapRect(p, {t.footprint.x0 + 1, t.footprint.z0 - 1, t.footprint.x1 + 1, t.footprint.z1 - 1});
    p.Colour(t.colour);
    MapRect(p, t.footprint);
    p.Colour("#123B4A");
    p.Frame(MapX(t.footprint.x0), MapY(t.footprint.z1), MapX(t.footprint.x1) - MapX(t.footprint.x0),
            MapY(t.footprint.z0) - MapY(t.footprint.z1), 4);
    p.Label(MapX(t.footprint.Cx()), MapY(t.footprint.Cz()) - 18, 56, true, t.code);
    p.Label(MapX(t.footprint.Cx()), MapY(t.footprint.Cz()) + 34, 20, false, std::to_string(t.floors) + " floors");
  }
  // North arrow.
  p.Colour("#FFFFFF");
  cairo_move_to(p.cr, 1020, 40), cairo_line_to(p.cr, 1040, 90), cairo_line_to(p.cr, 1000, 90), cairo_close_path(p.cr);
  cairo_fill(p.cr);
  p.Label(1020, 112, 22, true, "N");
  p.Save(path);
}

void WritePlate(const Development& dev, const Tower& t, const std::string& path) {
  Pen p(kPlateWidth, kPlateHeight);
  p.Colour("#F4F1EA");
  p.Fill(0, 0, kPlateWidth, kPlateHeight);
  const Rect& f = t.footprint;
  // The tighter direction sets the scale, leaving at least 100 pixels left and right and 70 above
  // and below for the compass words. A 40 by 20 m footprint gives min(22, 23) = 22, so the plate
  // is 880 by 440 pixels.
  const double s = std::min((kPlateWidth - 200) / f.Width(), (kPlateHeight - 140) / f.Depth());
  const double ox = (kPlateWidth - f.Width() * s) / 2, oy = (kPlateHeight - f.Depth() * s) / 2;
  auto px = [&](double x) { return ox + (x - f.x0) * s; };
  auto py = [&](double z) { return oy + (f.z1 - z) * s; };
  p.Colour("#D8D2C4");
  p.Fill(px(f.x0), py(f.z1), f.Width() * s, f.Depth() * s);
  for (size_t j = 0; j < t.plate.size(); ++j) {
    Rect r = SlotRect(t, j);
    p.Colour(TypeColour(dev, t.plate[j].type));
    // The inset of 3 pixels on each side leaves a 6 pixel gap between neighbours.
    p.Fill(px(r.x0) + 3, py(r.z1) + 3, r.Width() * s - 6, r.Depth() * s - 6);
    p.Colour("#1E2A30");
    char pos[24];
    // The same two-digit position that ends a unit's code, so the plate can be read against the
    // list.
    std::snprintf(pos, sizeof pos, "%02zu", j + 1);
    p.Label(px(r.Cx()), py(r.Cz()) - 12, 30, true, pos);
    p.Label(px(r.Cx()), py(r.Cz()) + 20, 16, false, dev.UnitById(t.plate[j].type).name);
  }
  p.Colour("#123B4A");
  p.Frame(px(f.x0), py(f.z1), f.Width() * s, f.Depth() * s, 4);
  p.Label(kPlateWidth / 2.0, 30, 26, true, "North");
  p.Label(kPlateWidth / 2.0, kPlateHeight - 30, 26, true, "South");
  p.Label(50, kPlateHeight / 2.0, 26, true, "West");
  p.Label(kPlateWidth - 50, kPlateHeight / 2.0, 26, true, "East");
  p.Save(path);
}

// A drawn map of the neighbourhood: the river, the main roads and the development's pin.
void WriteLocation(const Development& dev, const std::string& path) {
  // The coordinates are fixed pixels of this picture; only the name comes from the model. The
  // roads come after the river so that they cross over it.
  Pen p(1080, 720);
  p.Colour("#EDE8DC");
  p.Fill(0, 0, 1080, 720);
  p.Colour("#8AB6D6");
  cairo_set_line_width(p.cr, 60);
  // Starts and ends outside the picture, which hides the cut ends of the wide line.
  cairo_move_to(p.cr, -20, 560), cairo_curve_to(p.cr, 300, 420, 620, 700, 1100, 520);
  cairo_stroke(p.cr);
  p.Colour("#FFFFFF");
  cairo_set_line_width(p.cr, 22);
  cairo_move_to(p.cr, 0, 200), cairo_line_to(p.cr, 1080, 260), cairo_stroke(p.cr);
  cairo_move_to(p.cr, 420, 0), cairo_line_to(p.cr, 500, 720), cairo_stroke(p.cr);
  p.Colour("#9CC5A1");
  p.Fill(520, 280, 260, 180);
  p.Colour("#B85C38");
  cairo_arc(p.cr, 650, 330, 28, 0, 2 * 3.14159265);
  cairo_fill(p.cr);
  // The pin's point. Its upper corners lie about 27.8 pixels from the circle's centre, just within
  // the radius of 28, so no gap shows.
  cairo_move_to(p.cr, 626, 344), cairo_line_to(p.cr, 650, 400), cairo_line_to(p.cr, 674, 344), cairo_close_path(p.cr);
  cairo_fill(p.cr);
  p.Colour("#1E2A30");
  p.Label(650, 430, 28, true, dev.name);
  p.Label(240, 170, 22, false, "Jl. Tepi Sungai");
  p.Label(860, 610, 22, false, "Selu river");
  p.Save(path);
}

// Tower A, floor 3, position 4 gives "A-03-04". The availability list refers to units by this code
// alone, so the format must stay the same for both callers.
std::string UnitCode(const Tower& t, int floor, size_t position) {
  char code[24];
  std::snprintf(code, sizeof code, "%s-%02d-%02zu", t.code.c_str(), floor, position);
  return code;
}

// The list price on a floor, rounded to a million rupiah.
double FloorPrice(const Development& dev, const Unit& u, int floor) {
  // Floor 1 carries no premium but is rounded too. A price of 1,234,000,000 with a premium of
  // 0.005 comes to 1,240,170,000 on floor 2 and is listed as 1,240,000,000.
  return std::round(u.price * (1 + dev.sitePlan.floorPremium * (floor - 1)) / 1e6) * 1e6;
}

json Catalogue(const Development& dev) {
  json types = json::array();
  for (const Unit& u : dev.units) {
    // Types without a price are not listed. typeIndex has to skip the same ones, or its numbers
    // would point at the wrong type.
    if (u.price <= 0) continue;
    // -1 stays in the catalogue where a type has no tour or show unit; otherwise the first match
    // wins.
    int tour = -1, tower = -1, show = -1;
    for (size_t i = 0; i < dev.tours.size(); ++i)
      if (dev.tours[i].unit == u.id && tour < 0) tour = int(i);
    for (const ShowUnit& s : dev.showUnits)
      if (s.unit == u.id && tower < 0) tower = s.tower, show = s.index;
    types.push_back({{"name", u.name}, {"area", u.area}, {"bedrooms", u.bedrooms}, {"noVirtualTour", tour},
                     {"noInterO", tower}, {"noShowUnit", show}});
  }
  // Counts priced types only: with the second of three types unpriced, the third gets index 1. An
  // unpriced or unknown type gives -1.
  auto typeIndex = [&](const std::string& id) {
    int k = 0;
    for (const Unit& u : dev.units) {
      if (u.price <= 0) continue;
      if (u.id == id) return k;
      ++k;
    }
    return -1;
  };
  json towers = json::array();
  for (size_t i = 0; i < dev.towers.size(); ++i) {
    const Tower& t = dev.towers[i];
    json units = json::array();
    for (int floor = 1; floor <= t.floors; ++floor)
      for (size_t j = 0; j < t.plate.size(); ++j) {
        const Unit& u = dev.UnitById(t.plate[j].type);
        std::string facing = t.plate[j].facing;
        // Capitalises by ASCII arithmetic, so the facing must be non-empty and start with a
        // lower-case letter.
        facing[0] = char(facing[0] - 'a' + 'A');
        units.push_back({{"code", UnitCode(t, floor, j + 1)}, {"noType", typeIndex(u.id)}, {"floor", floor},
                         {"position", int(j) + 1}, {"facing", facing}, {"listPrice", FloorPrice(dev, u, floor)}});
      }
    // Where the tower stands on the top view, in its pixels from the top left.
    const Rect& f = t.footprint;
    towers.push_back({{"name", t.name}, {"code", t.code}, {"floors", t.floors}, {"unitsPerFloor", t.plate.size()},
                      {"mapRect", {MapX(f.x0), MapY(f.z1), MapX(f.x1) - MapX(f.x0), MapY(f.z0) - MapY(f.z1)}},
                      {"sprPlate", "sitePlanPlate" + t.code}, {"listUnit", units}});
  }
  json assets = {{"sitePlanMap", {{"type", "Sprite"}, {"file", "siteplan/siteplan.png"}}},
                 {"sitePlanLocation", {{"type", "Sprite"}, {"file", "siteplan/location.png"}}}};
  for (const Tower& t : dev.towers)
    assets["sitePlanPlate" + t.code] = {{"type", "Sprite"}, {"file", "siteplan/plate_" + t.code + ".png"}};
  // mapSide goes along because the mapRect values are pixels of a picture of that size.
  json catalogue = {{"type", "SitePlanCatalogue"}, {"address", dev.sitePlan.address}, {"mapsAddress", dev.sitePlan.maps},
                    {"mapSide", kMapSide}, {"listTypeUnit", types}, {"listTowerPlan", towers}};
  return {{"assets", assets}, {"objects", {{{"name", "SitePlanCatalogue"}, {"components", {catalogue}}}}}};
}

// A first list as the sales office would save it: most units free, some reserved or sold.
std::string Availability(const Development& dev) {
  std::string csv = "unit,status,price\r\n";
  // A fixed seed makes each run give the same list. The draws follow tower, floor and position, so
  // adding a unit changes the statuses after it.
  unsigned seed = 7;
  for (const Tower& t : dev.towers)
    for (int floor = 1; floor <= t.floors; ++floor)
      for (size_t j = 0; j < t.plate.size(); ++j) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, since the low bits of such a generator repeat quickly; the unsigned
        // overflow above simply wraps. Rolls 0 to 5 are available, 6 and 7 reserved, 8 and 9 sold.
        unsigned roll = (seed >> 16) % 10;
        const char* status = roll < 6 ? "available" : roll < 8 ? "reserved" : "sold";
        char price[32];
        // Prints whole rupiah without an exponent or separators, which would break the
        // comma-separated row.
        std::snprintf(price, sizeof price, "%.0f", FloorPrice(dev, dev.UnitById(t.plate[j].type), floor));
        csv += UnitCode(t, floor, j + 1) + "," + status + "," + price + "\r\n";
      }
  return csv;
}

}  // namespace

void WriteSitePlan(const Development& dev, const std::string& sampleDir) {
  const std::string dir = sampleDir + "/main/siteplan/";
  WriteMap(dev, dir + "siteplan.png");
  for (const Tower& t : dev.towers) WritePlate(dev, t, dir + "plate_" + t.code + ".png");
  WriteLocation(dev, dir + "location.png");
  WriteFile(sampleDir + "/main/siteplan_units.json", Catalogue(dev).dump(1) + "\n");
  WriteFile(sampleDir + "/content/OrvantaSelu/SitePlan/availability.csv", Availability(dev));
}

}  // namespace sample
