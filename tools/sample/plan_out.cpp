/*
 * Draws one floor plan picture per tour and records where on it, and facing which way, the
 * panorama of a tour room stands. WritePlans fits a PlanFrame to the unit's first storey, and both
 * DrawPlan and the room positions go through that one frame, so the marks land on the drawn rooms.
 * Tours without a package end up as assets and filled sheets in one scene file. Tours with a
 * package get a picture and a text file in their own folder, where manifest.json must already
 * exist.
 */
#include "plan_out.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "image_io.h"
#include "tours_out.h"

namespace sample {
namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979;
constexpr const char* kFont = "DejaVu Sans";
constexpr double kMargin = 70;      // pixels around the unit
constexpr double kBottomBand = 90;  // pixels below the unit for the scale bar
constexpr double kWall = 0.15;      // metres

// Plan metres to picture pixels, north up.
struct PlanFrame {
  // x0 is the west edge and z1 the north edge in metres; ox and oy are the pixel where that corner
  // lands. Picture y grows downwards, so Y subtracts from z1.
  double scale = 1, x0 = 0, z1 = 0, ox = 0, oy = 0;
  double X(double x) const { return ox + (x - x0) * scale; }
  double Y(double z) const { return oy + (z1 - z) * scale; }
};

PlanFrame FrameFor(const Storey& s) {
  // at(0) throws for a storey without rooms, so the bounding box starts from a real room.
  Rect f = s.rooms.at(0).rect;
  for (const Room& r : s.rooms)
    f = {std::min(f.x0, r.rect.x0), std::min(f.z0, r.rect.z0), std::max(f.x1, r.rect.x1), std::max(f.z1, r.rect.z1)};
  PlanFrame p;
  // A unit of 10 by 8 m has 884 by 794 pixels to fill: the scale is the smaller of 88.4 and 99.25,
  // ox becomes 70 and oy 70 + (794 - 707.2) / 2 = 113.4. One scale for both axes keeps the shapes
  // true.
  double w = kPlanSide - 2 * kMargin, h = kPlanSide - 2 * kMargin - kBottomBand;
  p.scale = std::min(w / f.Width(), h / f.Depth());
  p.x0 = f.x0, p.z1 = f.z1;
  p.ox = (kPlanSide - f.Width() * p.scale) / 2;
  p.oy = kMargin + (h - f.Depth() * p.scale) / 2;
  return p;
}

void Colour(cairo_t* cr, double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }

void Segment(cairo_t* cr, const PlanFrame& p, double xa, double za, double xb, double zb) {
  cairo_move_to(cr, p.X(xa), p.Y(za));
  cairo_line_to(cr, p.X(xb), p.Y(zb));
  cairo_stroke(cr);
}

// The opening's stretch of its wall line, from one end to the other.
void OpeningSegment(cairo_t* cr, const PlanFrame& p, const Opening& o) {
  double a = o.centre - o.width / 2, b = o.centre + o.width / 2;
  if (o.alongZ)
    Segment(cr, p, o.line, a, o.line, b);
  else
    Segment(cr, p, a, o.line, b, o.line);
}

void CentredText(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The bearings bring the ink, not the pen position, to the middle: with height 20 and y_bearing
  // -20 the baseline falls 10 below y.
  cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void DrawPlan(cairo_t* cr, const Storey& s, const PlanFrame& p) {
  Colour(cr, 0.96, 0.95, 0.92);
  cairo_paint(cr);
  // Floors go down before the walls, because a later room's fill would cover half of the wall it
  // shares with a neighbour.
  for (const Room& r : s.rooms) {
    if (r.outdoor)
      Colour(cr, 0.86, 0.9, 0.84);
    else
      Colour(cr, 1, 1, 1);
    cairo_rectangle(cr, p.X(r.rect.x0), p.Y(r.rect.z1), r.rect.Width() * p.scale, r.rect.Depth() * p.scale);
    cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_width(cr, kWall * p.scale);
  Colour(cr, 0.17, 0.17, 0.17);
  for (const Room& r : s.rooms) {
    cairo_rectangle(cr, p.X(r.rect.x0), p.Y(r.rect.z1), r.rect.Width() * p.scale, r.rect.Depth() * p.scale);
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const Opening& o : s.openings) {
    // The gap in the wall, then a door's leaf line or a window's glass.
    cairo_set_line_width(cr, kWall * p.scale + 2);
    // The gap is 2 pixels wider than the wall so that no dark rim is left along it, and the butt
    // caps set above end it exactly at the opening's ends.
    Colour(cr, 1, 1, 1);
    OpeningSegment(cr, p, o);
    if (o.door) continue;
    cairo_set_line_width(cr, kWall * p.scale * 0.35);
    Colour(cr, 0.35, 0.62, 0.8);
    OpeningSegment(cr, p, o);
  }
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 30);
  Colour(cr, 0.2, 0.24, 0.28);
  // The 62 pixels lift the name off the room's centre, the point that goes out as the panorama's
  // place.
  for (const Room& r : s.rooms) CentredText(cr, r.name, p.X(r.rect.Cx()), p.Y(r.rect.Cz()) - 62);
  // Scale bar: whole metres, black and white in turn.
  const int metres = 2;
  // The bar's top is at 1024 - 35 - 30 = 959, while the plan reaches down to 864 at most, so the
  // two can't meet.
  double bx = kMargin, by = kPlanSide - kMargin / 2 - 30;
  for (int m = 0; m < metres; ++m) {
    if (m % 2 == 0)
      Colour(cr, 0.17, 0.17, 0.17);
    else
      Colour(cr, 1, 1, 1);
    cairo_rectangle(cr, bx + m * p.scale, by, p.scale, 14);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 2);
  Colour(cr, 0.17, 0.17, 0.17);
  cairo_rectangle(cr, bx, by, metres * p.scale, 14);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 24);
  for (int m = 0; m <= metres; ++m) CentredText(cr, m == 0 ? "0" : std::to_string(m) + " m", bx + m * p.scale, by + 36);
  // North, straight up.
  double nx = kPlanSide - kMargin, ny = kMargin;
  cairo_move_to(cr, nx, ny - 30);
  cairo_line_to(cr, nx + 18, ny + 22);
  cairo_line_to(cr, nx, ny + 10);
  cairo_line_to(cr, nx - 18, ny + 22);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_font_size(cr, 28);
  CentredText(cr, "N", nx, ny + 50);
}

void SavePng(cairo_surface_t* surface, const std::string& path) {
  MakeParent(path);
  // Cairo keeps an error on the surface, so a failed creation also comes out here.
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(path + ": cannot be written");
}

std::string Fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

struct PlanRoom {
  double x = 0, y = 0;  // share of the picture from its bottom left
  double heading = 0;   // degrees clockwise from up
};

// Keeps a package's other entries and puts the plan's two in.
void AddToManifest(const std::string& dir, const std::string& package) {
  std::ifstream in(dir + "manifest.json");
  if (!in) throw std::runtime_error(dir + "manifest.json: missing; write the tours first");
  json manifest = json::parse(in);
  // Entries with the plan's two names are dropped before they are added again, so a second run
  // replaces them instead of doubling them. An entry without a name makes at() throw.
  json kept = json::array();
  for (const json& e : manifest.at("entries"))
    if (e.at("name") != package + "plan" && e.at("name") != package + "planrooms") kept.push_back(e);
  kept.push_back({{"name", package + "plan"}, {"kind", "texture"}, {"file", "plan.png"}});
  kept.push_back({{"name", package + "planrooms"}, {"kind", "text"}, {"file", "planrooms.txt"}});
  manifest["entries"] = kept;
  WriteFile(dir + "manifest.json", manifest.dump(2) + "\n");
}

}  // namespace

void WritePlans(const Development& dev, const std::string& sampleDir) {
  json assets = json::object(), sheets = json::array();
  for (size_t t = 0; t < dev.tours.size(); ++t) {
    const Tour& tour = dev.tours[t];
    const Storey& storey = dev.UnitById(tour.unit).storeys.at(0);
    const PlanFrame frame = FrameFor(storey);
    std::vector<PlanRoom> rooms;
    for (size_t r = 0; r < tour.rooms.size(); ++r) {
      int self = storey.RoomIndex(tour.rooms[r].name);
      if (self < 0) throw std::runtime_error(tour.name + ": \"" + tour.rooms[r].name + "\" is not a room of the unit");
      const Rect& rect = storey.rooms[size_t(self)].rect;
      V3 eye{rect.Cx(), 0, rect.Cz()};
      float view = ArrivalView(tour, r, storey, eye, tour.name + ", " + tour.rooms[r].name);
      // remainder gives -180 to 180 and the next step lifts negatives: a view of -450 degrees
      // becomes -90, then 270.
      double heading = std::remainder(double(view) * 180 / kPi, 360.0);
      if (heading < 0) heading += 360;
      // y is turned over to count from the bottom: a plan's middle at pixel (512, 467) is stored
      // as 0.5 and 1 - 467 / 1024 = 0.5439.
      rooms.push_back({frame.X(rect.Cx()) / kPlanSide, 1 - frame.Y(rect.Cz()) / kPlanSide, heading});
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlanSide, kPlanSide);
    cairo_t* cr = cairo_create(surface);
    DrawPlan(cr, storey, frame);
    cairo_destroy(cr);
    std::fprintf(stderr, "drawing the plan of %s\n", tour.name.c_str());
    json sheet = {{"name", "PlanTour" + std::to_string(t)}};
    if (tour.package.empty()) {
      std::string name = "tour" + std::to_string(t) + "_plan";
      SavePng(surface, sampleDir + "/main/tour/" + name + ".png");
      assets[name] = {{"type", "Texture"}, {"file", "tour/" + name + ".png"}};
      // Parsing the four-decimal text back gives JSON numbers without long tails; 0.0001 of the
      // side is about a tenth of a pixel.
      json list = json::array();
      for (const PlanRoom& r : rooms)
        list.push_back({{"planCentre", {json::parse(Fixed(r.x)), json::parse(Fixed(r.y))}}, {"planHeading", json::parse(Fixed(r.heading))}});
      sheet["components"] = json::array({json{{"type", "TourPlanSheet"}, {"texPlan", name}, {"listPlanRoom", list}}});
    } else {
      // A package tour's sheet is filled when its package loads.
      std::string dir = sampleDir + "/packages/VirtualTour/" + tour.package + "/";
      SavePng(surface, dir + "plan.png");
      std::string text;
      // Rooms in tour order are joined by ; and their fields by ^, such as 0.5000^0.5439^270.0000.
      for (const PlanRoom& r : rooms) text += (text.empty() ? "" : ";") + Fixed(r.x) + "^" + Fixed(r.y) + "^" + Fixed(r.heading);
      WriteFile(dir + "planrooms.txt", text);
      AddToManifest(dir, tour.package);
      sheet["components"] = json::array({json{{"type", "TourPlanSheet"}}});
    }
    cairo_surface_destroy(surface);
    sheets.push_back(sheet);
  }
  json doc = {{"under", "VirtualTourSystem"}, {"assets", assets}, {"objects", json::array({json{{"name", "TourPlans"}, {"children", sheets}}})}};
  WriteFile(sampleDir + "/main/tour_plan.json", doc.dump(1) + "\n");
}

}  // namespace sample
