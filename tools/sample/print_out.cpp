/*
 * Produces the sample's drawn and printed material in one run of WritePrint: icons, rendered
 * banners, AR target pictures and a PDF brochure. BuildGrounds lists boxes, RenderView casts rays
 * at them, and ToSurface hands the picture to cairo for its caption; FromSurface takes it back for
 * WriteJpeg. The captioned banners and the target pictures stay in memory as cairo surfaces,
 * because the brochure places them again on its pages. They must therefore be made before the
 * brochure, and they are released only after the document is finished.
 */
#include "print_out.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace sample {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr const char* kFont = "DejaVu Sans";

// Cairo calls don't throw; an error sticks to the surface, so one look after creating it and one
// after finishing it cover what happened to it in between.
void Check(cairo_surface_t* s, const std::string& what) {
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(what + ": " + cairo_status_to_string(cairo_surface_status(s)));
}

void SavePng(cairo_surface_t* s, const std::string& path) {
  MakeParent(path);
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error(path + ": cannot be written");
}

// ---- icons ------------------------------------------------------------------------------------

// Draws into a 100 x 100 box with white round strokes.
void Icon(const std::string& path, int side, double r, double g, double b, const std::function<void(cairo_t*)>& draw) {
  // An ARGB32 surface starts fully transparent, so only what draw paints shows. Everything after
  // cairo_scale is in the 100-unit box: the pen of 6 is 11.52 pixels on a 192 icon and 7.68 on a
  // 128 one. The three colour values are the source that draw starts with.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw(cr);
  cairo_destroy(cr);
  SavePng(s, path);
  cairo_surface_destroy(s);
}

void WriteIcons(const std::string& dir) {
  const int side = 192;
  Icon(dir + "tour.png", side, 1, 1, 1, [](cairo_t* cr) {
    // The flattening is undone before the stroke, so the ellipse gets a pen of even width. The arc
    // leaves 0.3 pi open on the right, and its end near (86, 46) meets the arrowhead drawn next.
    cairo_save(cr);
    cairo_translate(cr, 50, 54);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 40, 0.15 * kPi, 1.85 * kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 82, 38), cairo_line_to(cr, 90, 46), cairo_line_to(cr, 80, 50);
    cairo_stroke(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "360\u00b0", &e);
    cairo_move_to(cr, 50 - e.width / 2 - e.x_bearing, 63);
    cairo_show_text(cr, "360\u00b0");
  });
  Icon(dir + "showunit.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_move_to(cr, 50, 14), cairo_line_to(cr, 86, 32), cairo_line_to(cr, 86, 72), cairo_line_to(cr, 50, 90);
    cairo_line_to(cr, 14, 72), cairo_line_to(cr, 14, 32), cairo_close_path(cr);
    cairo_move_to(cr, 14, 32), cairo_line_to(cr, 50, 50), cairo_line_to(cr, 86, 32);
    cairo_move_to(cr, 50, 50), cairo_line_to(cr, 50, 90);
    cairo_stroke(cr);
    cairo_rectangle(cr, 26, 58, 12, 16);
    cairo_fill(cr);
  });
  Icon(dir + "brochure.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_move_to(cr, 50, 26), cairo_curve_to(cr, 38, 18, 22, 18, 10, 22), cairo_line_to(cr, 10, 80);
    cairo_curve_to(cr, 22, 76, 38, 76, 50, 84), cairo_curve_to(cr, 62, 76, 78, 76, 90, 80), cairo_line_to(cr, 90, 22);
    cairo_curve_to(cr, 78, 18, 62, 18, 50, 26), cairo_line_to(cr, 50, 84);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 20, 36 + i * 12), cairo_line_to(cr, 40, 36 + i * 12);
      cairo_move_to(cr, 60, 36 + i * 12), cairo_line_to(cr, 80, 36 + i * 12);
    }
    cairo_stroke(cr);
  });
  Icon(dir + "calculator.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_rectangle(cr, 24, 10, 52, 80);
    cairo_stroke(cr);
    cairo_rectangle(cr, 32, 18, 36, 16);
    cairo_fill(cr);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) cairo_rectangle(cr, 32 + x * 13, 44 + y * 13, 9, 9);
    cairo_fill(cr);
  });
  Icon(dir + "siteplan.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_move_to(cr, 10, 24), cairo_line_to(cr, 36, 14), cairo_line_to(cr, 64, 24), cairo_line_to(cr, 90, 14);
    cairo_line_to(cr, 90, 76), cairo_line_to(cr, 64, 86), cairo_line_to(cr, 36, 76), cairo_line_to(cr, 10, 86), cairo_close_path(cr);
    cairo_move_to(cr, 36, 14), cairo_line_to(cr, 36, 76), cairo_move_to(cr, 64, 24), cairo_line_to(cr, 64, 86);
    cairo_stroke(cr);
  });
  Icon(dir + "facilities.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_move_to(cr, 34, 62), cairo_line_to(cr, 34, 20), cairo_arc_negative(cr, 44, 20, 10, kPi, 0);
    cairo_move_to(cr, 62, 62), cairo_line_to(cr, 62, 20), cairo_arc_negative(cr, 72, 20, 10, kPi, 0);
    cairo_move_to(cr, 34, 34), cairo_line_to(cr, 62, 34), cairo_move_to(cr, 34, 48), cairo_line_to(cr, 62, 48);
    for (int i = 0; i < 2; ++i) {
      double y = 72 + i * 14;
      cairo_move_to(cr, 10, y);
      for (int k = 0; k < 4; ++k) cairo_rel_curve_to(cr, 5, -6, 15, -6, 20, 0);
    }
    cairo_stroke(cr);
  });
  Icon(dir + "location.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_move_to(cr, 50, 92);
    cairo_curve_to(cr, 36, 70, 22, 56, 22, 38);
    // With y downwards, pi to 2 pi runs over the top, from (22, 38) to (78, 38), which joins the
    // two side curves into one outline.
    cairo_arc(cr, 50, 38, 28, kPi, 2 * kPi);
    cairo_curve_to(cr, 78, 56, 64, 70, 50, 92);
    cairo_stroke(cr);
    cairo_arc(cr, 50, 38, 10, 0, 2 * kPi);
    cairo_fill(cr);
  });
  Icon(dir + "contact.png", side, 1, 1, 1, [](cairo_t* cr) {
    cairo_move_to(cr, 18, 18), cairo_line_to(cr, 82, 18), cairo_line_to(cr, 82, 66), cairo_line_to(cr, 46, 66);
    cairo_line_to(cr, 28, 84), cairo_line_to(cr, 30, 66), cairo_line_to(cr, 18, 66), cairo_close_path(cr);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) cairo_arc(cr, 34 + i * 16, 42, 4.5, 0, 2 * kPi), cairo_fill(cr);
  });
  // The badge of a unit still to download: an arrow into a tray, drawn on the badge's colour.
  Icon(dir + "download.png", 128, 1, 1, 1, [](cairo_t* cr) {
    cairo_set_line_width(cr, 9);
    cairo_move_to(cr, 50, 12), cairo_line_to(cr, 50, 62);
    cairo_move_to(cr, 28, 42), cairo_line_to(cr, 50, 64), cairo_line_to(cr, 72, 42);
    cairo_move_to(cr, 16, 66), cairo_line_to(cr, 16, 86), cairo_line_to(cr, 84, 86), cairo_line_to(cr, 84, 66);
    cairo_stroke(cr);
  });
  Icon(dir + "day.png", 128, 0.98, 0.76, 0.22, [](cairo_t* cr) {
    cairo_arc(cr, 50, 50, 20, 0, 2 * kPi);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
      double a = i * kPi / 4;
      cairo_move_to(cr, 50 + std::cos(a) * 30, 50 + std::sin(a) * 30);
      cairo_line_to(cr, 50 + std::cos(a) * 42, 50 + std::sin(a) * 42);
    }
    cairo_stroke(cr);
  });
  Icon(dir + "night.png", 128, 0.86, 0.89, 0.98, [](cairo_t* cr) {
    cairo_arc(cr, 46, 52, 34, 0, 2 * kPi);
    cairo_fill(cr);
    // CLEAR makes the second disc transparent, which cuts the crescent out of the first. OVER has
    // to come back before the stars, or they would be erased instead of painted.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 64, 38, 28, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_arc(cr, 82, 72, 3, 0, 2 * kPi), cairo_fill(cr);
    cairo_arc(cr, 72, 88, 2, 0, 2 * kPi), cairo_fill(cr);
  });
}

// ---- the grounds and the towers, rendered ----------------------------------------------------------

struct Grounds {
  std::vector<Box> boxes;
};

Grounds BuildGrounds(const Development& dev) {
  Grounds g;
  auto add = [&](V3 lo, V3 hi, Finish f, const char* hex) { g.boxes.push_back({lo, hi, {f, ParseColour(hex)}, true, false, -1}); };
  // The tops lie a little apart, with the lawn at 0, the plaza at 0.02, the roads at 0.03 and the
  // pond at 0.04, so no two different surfaces share a top plane where they overlap.
  add({-400, -1, -400}, {400, 0, 400}, Finish::Grass, "#6E8F4E");
  add({-400, 0, -46}, {400, 0.03f, -38}, Finish::Road, "#6B6B6B");
  add({-48, 0, -400}, {-40, 0.03f, 400}, Finish::Road, "#6B6B6B");
  add({-40, 0, -38}, {40, 0.02f, 36}, Finish::Stone, "#CFC7B8");  // the plaza
  add({-30, 0.02f, -12}, {-14, 0.04f, -2}, Finish::Water, "#4F9FB6");
  for (const Tower& t : dev.towers) {
    // Floors count 3.2 m: 20 of them make a block of 64 m, and the roof slab adds 1.2 m with an
    // overhang of 0.4 m on all sides.
    float h = float(t.floors) * 3.2f;
    add({t.footprint.x0, 0, t.footprint.z0}, {t.footprint.x1, h, t.footprint.z1}, Finish::Facade, "#E2DDD2");
    add({t.footprint.x0 - 0.4f, h, t.footprint.z0 - 0.4f}, {t.footprint.x1 + 0.4f, h + 1.2f, t.footprint.z1 + 0.4f},
        Finish::Paint, "#B9B2A4");
  }
  add({14, 0, -28}, {27, 4.5f, -12}, Finish::Facade, "#D7CFC0");  // clubhouse
  // Trees where nothing stands.
  for (int i = 0; i < 160; ++i) {
    // Multiplying and taking the remainder scatters the points without a random generator, so a
    // given model gets the same trees in each run. i = 1 gives x = -38 + 76 * 37 / 160 = -20.4 and
    // z = -36 + 70 * 91 / 157 = 4.6.
    float x = -38 + 76 * float((i * 37) % 160) / 160.f, z = -36 + 70 * float((i * 91) % 157) / 157.f;
    bool free = true;
    // Only boxes higher than 1 m block a place, which leaves out lawn, roads and plaza; earlier
    // trees count too, as they are already in the list. The pond is just as flat, so it needs its
    // own test below. The new boxes go in after this loop, since push_back may move the vector it
    // walks.
    for (const Box& b : g.boxes)
      if (b.hi.y > 1 && x > b.lo.x - 2.5f && x < b.hi.x + 2.5f && z > b.lo.z - 2.5f && z < b.hi.z + 2.5f) free = false;
    if (x > -30 && x < -14 && z > -12 && z < -2) free = false;
    if (!free) continue;
    float s = 1.6f + float(i % 5) * 0.35f;
    add({x - 0.2f, 0, z - 0.2f}, {x + 0.2f, 2.2f, z + 0.2f}, Finish::Wood, "#5B4330");
    add({x - s, 2.2f, z - s}, {x + s, 2.2f + s * 2.2f, z + s}, Finish::Leaf, "#3D6B34");
  }
  return g;
}

Image RenderView(const Grounds& g, const Sky& sky, V3 eye, V3 look, float fovDeg, int w, int h) {
  Tracer tracer(g.boxes);
  V3 f = Normalize(look - eye);
  // r lies level, at right angles to the view. For an eye straight above or below look it would
  // have no length, so a view needs some horizontal distance.
  V3 r = Normalize({f.z, 0, -f.x});
  V3 u{r.y * f.z - r.z * f.y, r.z * f.x - r.x * f.z, r.x * f.y - r.y * f.x};
  // fovDeg spans the picture's width, and dividing by 360 instead of 180 halves it: 42 gives the
  // tangent of 21 degrees, 0.384. The height follows from h / w, which keeps the pixels square.
  float tanH = std::tan(fovDeg * float(kPi) / 360);
  Image img(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      Rgb sum{0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        float px = (2 * (float(i) + 0.25f + 0.5f * float(s % 2)) / float(w) - 1) * tanH;
        float py = (1 - 2 * (float(j) + 0.25f + 0.5f * float(s / 2)) / float(h)) * tanH * float(h) / float(w);
        V3 d = Normalize(f + r * px + u * py);
        Hit hit;
        Rgb c;
        if (!tracer.Cast(eye, d, 2000, hit)) {
          c = sky.Radiance(d, false);
        } else {
          V3 p = eye + d * hit.t;
          V3 n = FaceNormal(hit.face);
          const Box& b = g.boxes[size_t(hit.box)];
          Rgb a = DetailColour(b.surface, p, hit.face);
          float cs = Dot(n, sky.toSun);
          // The shadow ray starts 1 cm off the face so that it doesn't hit the box it leaves.
          // Faces turned away from the sun skip the ray, because cs is not above 0.
          float sun = cs > 0 && !tracer.Blocked(p + n * 0.01f, sky.toSun, 1000) ? cs : 0;
          float amb = 0.9f + 0.5f * n.y;
          // Distance fades the colour into the sky near the horizon in the same compass direction:
          // at 200 m about 87 percent of the surface's colour is left, at 1400 m about 37 percent.
          float fog = std::exp(-hit.t / 1400);
          Rgb hz = sky.Radiance({d.x, 0.05f, d.z}, false);
          c = {(a.r * (sky.sun.r * sun + amb) / float(kPi)) * fog + hz.r * (1 - fog),
               (a.g * (sky.sun.g * sun + amb) / float(kPi)) * fog + hz.g * (1 - fog),
               (a.b * (sky.sun.b * sun + amb) / float(kPi)) * fog + hz.b * (1 - fog)};
        }
        // The mapping comes before the average, so the mean is taken over mapped colours and not
        // over raw light, where one very bright sample would outweigh the other three.
        c = ToneMap(c, 1.6f);
        sum.r += c.r / 4, sum.g += c.g / 4, sum.b += c.b / 4;
      }
      uint8_t* px = img.At(i, j);
      px[0] = ToByte(sum.r), px[1] = ToByte(sum.g), px[2] = ToByte(sum.b);
    }
  return img;
}

cairo_surface_t* ToSurface(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width, img.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo's RGB24 pixel is a 32-bit word in the machine's own byte order, so it is put together as
  // a number: 255, 128, 0 becomes 0xffff8000. Rows are stepped by the stride, which cairo may pad
  // beyond width * 4.
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
      uint32_t v = 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      std::memcpy(data + y * stride + x * 4, &v, 4);
    }
  cairo_surface_mark_dirty(s);
  return s;
}

Image FromSurface(cairo_surface_t* s) {
  // The flush makes sure that finished drawing has reached the pixel memory before it is read. The
  // surface has to be an image surface with 32-bit pixels, whose top byte is dropped.
  cairo_surface_flush(s);
  Image img(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint32_t v;
      std::memcpy(&v, data + y * stride + x * 4, 4);
      uint8_t* p = img.At(x, y);
      p[0] = uint8_t(v >> 16), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v);
    }
  return img;
}

void Caption(cairo_t* cr, double w, double h, const std::string& title, const std::string& line) {
  // Above 45 percent of the height the gradient stays fully transparent, so the full-size
  // rectangle only darkens the lower part. Sizes and positions are shares of w and h: at 360 high
  // the title's font size is 43.2 and its baseline is at 288.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, h * 0.45, 0, h);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0.05, 0.15, 0.2, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.05, 0.15, 0.2, 0.8);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, h * 0.12);
  cairo_move_to(cr, w * 0.04, h * 0.8);
  cairo_show_text(cr, title.c_str());
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, h * 0.065);
  cairo_move_to(cr, w * 0.04, h * 0.91);
  cairo_show_text(cr, line.c_str());
}

struct View {
  V3 eye, look;
  float fov;
  std::string title, line;
};

// ---- plans ------------------------------------------------------------------------------------------

// Draws a storey's plan with its origin at (x, y) and `s` points a metre; north is up.
void DrawPlan(cairo_t* cr, const Unit& unit, int storey, double x, double y, double s, bool labels) {
  const Storey& st = unit.storeys[size_t(storey)];
  // The unit's footprint, not the storey's, sets the origin, so storeys drawn with the same x, y
  // and s lie in register.
  Rect f = unit.Footprint();
  auto X = [&](float px) { return x + (px - f.x0) * s; };
  auto Y = [&](float pz) { return y + (f.z1 - pz) * s; };
  for (const Room& r : st.rooms) {
    cairo_rectangle(cr, X(r.rect.x0), Y(r.rect.z1), r.rect.Width() * s, r.rect.Depth() * s);
    if (r.outdoor)
      cairo_set_source_rgb(cr, 0.9, 0.86, 0.78);
    else if (r.floor == "smalltile" || r.floor == "tile")
      cairo_set_source_rgb(cr, 0.9, 0.93, 0.94);
    else
      cairo_set_source_rgb(cr, 0.97, 0.94, 0.88);
    cairo_fill(cr);
  }
  // Furniture footprints from the same boxes as the 3D model.
  StoreyGeometry g = BuildStorey(unit, storey);
  cairo_set_line_width(cr, std::max(0.4, s * 0.012));
  for (const Box& b : g.boxes) {
    // Leaves the pieces that stand in a room: walls, boxes outside the model or without a room,
    // anything lower than 5 cm and anything reaching below the floor are passed over.
    if (b.wall || !b.inModel || b.room < 0 || b.hi.y < 0.05f || b.lo.y < -0.01f) continue;
    cairo_rectangle(cr, X(b.lo.x), Y(b.hi.z), (b.hi.x - b.lo.x) * s, (b.hi.z - b.lo.z) * s);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_stroke(cr);
  }
  for (const Box& b : g.boxes) {
    // Only wall boxes from the floor to at least 2 m are filled. A piece above a door, say from
    // 2.1 to 2.8 m, or one below a window is passed over, which leaves the opening free for the
    // symbols drawn next.
    if (!b.wall || b.hi.y < 2.0f || b.lo.y > 0.01f) continue;
    cairo_rectangle(cr, X(b.lo.x), Y(b.hi.z), (b.hi.x - b.lo.x) * s, (b.hi.z - b.lo.z) * s);
    cairo_set_source_rgb(cr, 0.12, 0.14, 0.16);
    cairo_fill(cr);
  }
  for (const Opening& o : st.openings) {
    double cx = o.alongZ ? X(o.line) : X(o.centre), cy = o.alongZ ? Y(o.centre) : Y(o.line);
    double half = o.width / 2 * s;
    cairo_set_source_rgb(cr, 0.2, 0.45, 0.55);
    cairo_set_line_width(cr, std::max(0.5, s * 0.02));
    if (o.door) {
      // A door is an eighth of a circle around one end of the opening, with the door's width as
      // radius, and the arc touches the opening's other end. No current point may be left, since
      // cairo_arc would join it with a line.
      cairo_new_path(cr);
      if (o.alongZ)
        cairo_arc(cr, cx, cy - half, o.width * s, 0.5 * kPi, 0.75 * kPi);
      else
        cairo_arc(cr, cx - half, cy, o.width * s, -0.25 * kPi, 0);
      cairo_stroke(cr);
    } else {
      for (double off : {-0.04, 0.04}) {
        if (o.alongZ)
          cairo_move_to(cr, cx + off * s, cy - half), cairo_line_to(cr, cx + off * s, cy + half);
        else
          cairo_move_to(cr, cx - half, cy + off * s), cairo_line_to(cr, cx + half, cy + off * s);
      }
      cairo_stroke(cr);
    }
  }
  if (!labels) return;
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  for (const Room& r : st.rooms) {
    // Labels shrink with the plan: 9 points from 30 points a metre upwards, 6 at 20 points a
    // metre.
    double fs = std::min(9.0, s * 0.3);
    cairo_set_font_size(cr, fs);
    char area[32];
    std::snprintf(area, sizeof area, "%.1f m\u00b2", double(r.rect.Area()));
    for (int line = 0; line < 2; ++line) {
      std::string t = line == 0 ? r.name : area;
      cairo_text_extents_t e;
      cairo_text_extents(cr, t.c_str(), &e);
      double tx = X(r.rect.Cx()) - e.width / 2 - e.x_bearing, ty = Y(r.rect.Cz()) + (line == 0 ? -fs * 0.2 : fs * 1.1);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
      cairo_rectangle(cr, tx - 2, ty - fs, e.width + 4, fs * 1.3);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
      cairo_move_to(cr, tx, ty);
      cairo_show_text(cr, t.c_str());
    }
  }
}

// A printable target: the plan in black on white inside a border of blocks, rich in corners.
cairo_surface_t* TargetImage(const Unit& unit, int side) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  double cell = side / 16.0;
  // The border pattern depends on unit.id alone: the same id gives the same blocks in each run,
  // and a new id will as a rule change the picture that printed targets have to match. The hash
  // relies on uint32_t wrapping when it overflows.
  uint32_t h = 2166136261u;
  for (char c : unit.id) h = (h ^ uint8_t(c)) * 16777619u;
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 2; ++k) {
      auto on = [&](int a, int b) {
        uint32_t v = (h ^ uint32_t(a * 7919 + b * 104729)) * 2654435761u;
        return (v >> 13) & 1;
      };
      if (on(i, k)) cairo_rectangle(cr, i * cell, k * cell, cell, cell);
      if (on(i, k + 5)) cairo_rectangle(cr, i * cell, side - (k + 1) * cell, cell, cell);
      // The side columns skip rows 0, 1, 14 and 15, which belong to the top and bottom rows.
      if (on(k + 9, i) && i > 1 && i < 14) cairo_rectangle(cr, k * cell, i * cell, cell, cell);
      if (on(k + 13, i) && i > 1 && i < 14) cairo_rectangle(cr, side - (k + 1) * cell, i * cell, cell, cell);
    }
  cairo_fill(cr);
  Rect f = unit.Footprint();
  double inner = side - 6 * cell;
  // For 10 by 8 m the inner square of 640 pixels gives 54.4 pixels a metre, a plan of 544 by 435.2
  // at (240, 320). The shift of 0.4 cells leaves more room for the name above.
  double sc = inner / std::max(f.Width(), f.Depth()) * 0.85;
  double ox = (side - f.Width() * sc) / 2, oy = (side - f.Depth() * sc) / 2 + cell * 0.4;
  DrawPlan(cr, unit, 0, ox, oy, sc, false);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, cell * 0.9);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_text_extents_t e;
  cairo_text_extents(cr, unit.name.c_str(), &e);
  cairo_move_to(cr, (side - e.width) / 2 - e.x_bearing, 3.1 * cell);
  cairo_show_text(cr, unit.name.c_str());
  cairo_destroy(cr);
  return s;
}

void Text(cairo_t* cr, double x, double y, double size, bool bold, const std::string& t) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, t.c_str());
}

// Lines broken at blanks to fit `width`.
double Paragraph(cairo_t* cr, double x, double y, double width, double size, const std::string& t) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  std::string line, word;
  auto flush = [&] {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, line.c_str());
    y += size * 1.4;
    line.clear();
  };
  // The extra pass at t.size() acts as a closing blank, so the last word is placed as well.
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == ' ') {
      std::string trial = line.empty() ? word : line + " " + word;
      cairo_text_extents_t e;
      cairo_text_extents(cr, trial.c_str(), &e);
      // A word wider than the line stands alone on one; without the test for an empty line, a
      // blank line would be written before it.
      if (e.width > width && !line.empty()) {
        flush();
        line = word;
      } else {
        line = trial;
      }
      word.clear();
    } else {
      word += t[i];
    }
  }
  if (!line.empty()) flush();
  // The baseline for whatever follows: 1.4 * size below the last line, or y unchanged for empty
  // text.
  return y;
}

}  // namespace

void WritePrint(const Development& dev, const std::string& sampleDir,
                int q) {
  WriteIcons(sampleDir + "/main/icons/");
  Sky sky = MakeSky(dev.sunAzimuth, dev.sunElevation);
  Grounds grounds = BuildGrounds(dev);
  // Order matters: the first three become the default promotion banners and the last two the files
  // in the content folder, while the brochure takes the first two for its cover and the third for
  // the specifications page.
  const std::vector<View> views = {
      {{-120, 14, -150}, {0, 32, 0}, 42, dev.name, dev.tagline},
      {{60, 85, -120}, {-4, 10, 0}, 50, "Four towers, one garden", "Tower A to Tower D around a plaza, a pond and the clubhouse"},
      {{-10, 6, -75}, {20, 6, -20}, 50, "The clubhouse", "Indoor pool, gym and a lobby lounge for residents"},
      {{95, 30, 60}, {-6, 30, 4}, 55, "Show units now open", "Type 36 to Type 120: visit them in the app, in 3D and in AR"},
      {{-95, 55, 70}, {0, 25, 0}, 55, "Early bird prices", "Ask our sales gallery about instalments from 0% interest"},
  };
  std::vector<cairo_surface_t*> banners;
  for (size_t i = 0; i < views.size(); ++i) {
    std::fprintf(stderr, "rendering banner %zu\n", i + 1);
    cairo_surface_t* s = ToSurface(RenderView(grounds, sky, views[i].eye, views[i].look, views[i].fov, 960, 360));
    cairo_t* cr = cairo_create(s);
    Caption(cr, 960, 360, views[i].title, views[i].line);
    cairo_destroy(cr);
    banners.push_back(s);
  }
  for (int i = 0; i < 3; ++i)
    WriteJpeg(sampleDir + "/main/promotions/banner_default_" + std::to_string(i + 1) + ".jpg", FromSurface(banners[size_t(i)]), q);
  SavePng(banners[3], sampleDir + "/content/OrvantaSelu/Banner/banner1.png");
  WriteJpeg(sampleDir + "/content/OrvantaSelu/Banner/banner2.jpg", FromSurface(banners[4]), q);

  // Targets, one image per show unit; the scene's image targets name these files and their width.
  std::map<std::string, cairo_surface_t*> targetImages;
  for (const ShowUnit& su : dev.showUnits) {
    cairo_surface_t* t = TargetImage(dev.UnitById(su.unit), 1024);
    // su.target names the file and keys the map, so it has to be unique among the show units. The
    // surface is kept for the brochure.
    WriteJpeg(sampleDir + "/main/showunit/targets/" + su.target + ".jpg", FromSurface(t), 92);
    targetImages[su.target] = t;
  }

  // The brochure: A4 pages, 72 points an inch.
  const double W = 595.28, H = 841.89, M = 48;
  std::string pdf = sampleDir + "/content/OrvantaSelu/PDF/OrvantaSelu-Brochure-2024.pdf";
  MakeParent(pdf);
  cairo_surface_t* doc = cairo_pdf_surface_create(pdf.c_str(), W, H);
  Check(doc, pdf);
  cairo_pdf_surface_set_metadata(doc, CAIRO_PDF_METADATA_TITLE, (dev.name + " e-brochure").c_str());
  // A fixed date keeps the metadata the same from run to run; cairo would otherwise put in the
  // current time.
  cairo_pdf_surface_set_metadata(doc, CAIRO_PDF_METADATA_CREATE_DATE, "2024-01-01T00:00:00Z");
  cairo_t* cr = cairo_create(doc);
  // Ends the page: after cairo_show_page drawing goes to a new one. It leaves grey as the colour,
  // so the next page sets its own before it paints.
  auto footer = [&](int page) {
    cairo_set_source_rgb(cr, 0.4, 0.45, 0.48);
    Text(cr, M, H - 24, 8, false, dev.name + "  \u00b7  e-brochure 2024  \u00b7  page " + std::to_string(page));
    cairo_show_page(cr);
  };
  int page = 1;
  // Cover.
  cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
  cairo_paint(cr);
  cairo_save(cr);
  // One unit is now a banner pixel, so 960 of them fill the page width. The banners cover 120 to
  // 480 and 490 to 850, which ends at about 527 points, just above the text that starts at 540.
  cairo_scale(cr, W / 960, W / 960);
  cairo_set_source_surface(cr, banners[1], 0, 120);
  cairo_paint(cr);
  cairo_set_source_surface(cr, banners[0], 0, 120 + 370);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  Text(cr, M, 56, 30, true, dev.name);
  Text(cr, M, 80, 13, false, dev.tagline);
  double y = 540;
  Text(cr, M, y, 15, true, "Homes from 36 to 120 m\u00b2 in four towers");
  y += 24;
  for (const Tower& t : dev.towers) {
    std::string units;
    for (const Unit& u : dev.units)
      if (u.tower == t.name) units += (units.empty() ? "" : ", ") + u.name;
    Text(cr, M, y, 11, false, t.name + "  \u00b7  " + std::to_string(t.floors) + " floors  \u00b7  " + units);
    y += 18;
  }
  Text(cr, M, y + 12, 11, false, "Clubhouse with indoor pool, gym and lobby lounge");
  footer(page++);
  // A plan page per unit type.
  for (const Unit& unit : dev.units) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
    Text(cr, M, 72, 24, true, unit.name);
    std::string sub = unit.tower + (unit.area > 0 ? "  \u00b7  " + std::to_string(int(unit.area)) + " m\u00b2" : "") + "  \u00b7  " +
                      std::to_string(unit.storeys.size()) + (unit.storeys.size() > 1 ? " storeys" : " storey");
    Text(cr, M, 92, 11, false, sub);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.28);
    double ty = Paragraph(cr, M, 116, W - 2 * M, 10.5, unit.summary);
    Rect f = unit.Footprint();
    size_t n = unit.storeys.size();
    double areaH = H - 170 - ty, areaW = W - 2 * M;
    // A unit needs at least one storey here, because n is a divisor. The 170 points kept back hold
    // the floor headings of 16 points, the scale bar and the footer: with two storeys the last
    // plan ends at H - 128 at the lowest, and the bar is at H - 70.
    double each = (areaH - 20.0 * double(n - 1)) / double(n);
    // One scale serves all storeys and the bar. Depth is capped at 0.8 of the text width: 8 by 8 m
    // on a page with room enough gives 399.4 / 8 = 49.9 points a metre, not 62.4.
    double sc = std::min(areaW / f.Width(), std::min(each, areaW * 0.8) / f.Depth());
    double py = ty + 10;
    for (size_t s = 0; s < n; ++s) {
      if (n > 1) {
        cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
        Text(cr, M, py + 10, 10, true, "Floor " + std::to_string(s + 1));
        py += 16;
      }
      DrawPlan(cr, unit, int(s), M + (areaW - f.Width() * sc) / 2, py, sc, true);
      py += f.Depth() * sc + 20;
    }
    // Scale bar of one and five metres.
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_rectangle(cr, M, H - 70, 5 * sc, 3);
    cairo_fill(cr);
    Text(cr, M, H - 56, 8, false, "5 m");
    footer(page++);
  }
  // Specifications.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
  Text(cr, M, 72, 24, true, "Specifications");
  const char* specs[][2] = {
      {"Structure", "Reinforced concrete frame, 200 mm outer walls, 100 mm partitions, 2.8 m clear ceiling height"},
      {"Floors", "Engineered oak in living rooms and bedrooms; 600 mm porcelain tiles in kitchens; 200 mm tiles in bathrooms; hardwood decking on balconies and terraces"},
      {"Walls", "Plastered and painted in warm whites; bathrooms tiled to the ceiling in the shower"},
      {"Windows", "Aluminium frames with double glazing; sills of natural stone"},
      {"Kitchen", "Base and wall cabinets, stone worktop, induction hob, sink with mixer tap, space for a fridge"},
      {"Bathrooms", "Wall-hung basin in a vanity with mirror, shower with glass screen or bathtub, dual-flush toilet"},
      {"Electrical", "Ceiling lights in every room, sockets by the bed and the worktop, data points in living rooms"},
      {"Shared", "Clubhouse with 25 m indoor pool, gym and lobby lounge; landscaped plaza with a pond; 24-hour security"},
  };
  double sy = 110;
  for (auto& sp : specs) {
    cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
    Text(cr, M, sy, 11, true, sp[0]);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.28);
    // Heading and text share a baseline, and the returned baseline plus 10 starts the next row,
    // however many lines the text took.
    sy = Paragraph(cr, M + 100, sy, W - 2 * M - 100, 10, sp[1]) + 10;
  }
  cairo_save(cr);
  cairo_scale(cr, (W - 2 * M) / 960, (W - 2 * M) / 960);
  // The offsets are in scaled units, so points are divided by the scale: 48 points become 92.3
  // banner pixels.
  cairo_set_source_surface(cr, banners[2], M * 960 / (W - 2 * M), (sy + 20) * 960 / (W - 2 * M));
  cairo_paint(cr);
  cairo_restore(cr);
  footer(page++);
  // Targets, printed at their physical width.
  for (const ShowUnit& su : dev.showUnits) {
    const Unit& unit = dev.UnitById(su.unit);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Metres to inches to points: a width of 0.15 m would be 425.2 points. The picture has its
    // true size only when the page is printed unscaled.
    double width = kTargetWidthMetres / 0.0254 * 72;
    cairo_set_source_rgb(cr, 0.07, 0.23, 0.29);
    Text(cr, M, 72, 22, true, unit.name + " in AR");
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.28);
    Paragraph(cr, M, 96, W - 2 * M, 10.5,
              "Print this page at 100% (no fitting to the page): the picture is " + std::to_string(int(kTargetWidthMetres * 100)) +
                  " cm wide. In the app, open Show units, choose " + unit.name +
                  ", switch to AR and point the camera at the picture.");
    cairo_save(cr);
    // Translating before scaling keeps the offset in points. 1024 is the side passed to
    // TargetImage above, and the two must change together.
    cairo_translate(cr, (W - width) / 2, 160);
    cairo_scale(cr, width / 1024, width / 1024);
    cairo_set_source_surface(cr, targetImages[su.target], 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.4, 0.45, 0.48);
    Text(cr, (W - width) / 2, 160 + width + 18, 9, false,
         "Target \"" + su.target + "\"  \u00b7  " + std::to_string(int(kTargetWidthMetres * 1000)) + " mm wide");
    footer(page++);
  }
  cairo_destroy(cr);
  // Finishing writes the end of the PDF, so the second check has to follow it to catch a failed
  // write. The context goes first and the image surfaces last.
  cairo_surface_finish(doc);
  Check(doc, pdf);
  cairo_surface_destroy(doc);
  for (auto* s : banners) cairo_surface_destroy(s);
  for (auto& [name, s] : targetImages) cairo_surface_destroy(s);
}

}  // namespace sample
