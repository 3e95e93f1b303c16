/*
 * Draws a printed document page by page onto a cairo PDF surface whose output collects in a byte
 * vector. On each page rectangles come first, then lines, then texts, so texts end up on top.
 * Cairo remembers the first error in its context or surface, so the drawing calls go unchecked and
 * the status is read once at the end.
 */
#include "backends/linux/cairo_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace orv {
namespace {

// The closure is the vector passed at surface creation; cairo delivers the file in several pieces,
// in order.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void DrawPage(cairo_t* cr, const PrintedPage& page) {
  for (const PrintedRect& r : page.rects) {
    SetColor(cr, r.color);
    cairo_rectangle(cr, r.at.x, r.at.y, r.size.x, r.size.y);
    cairo_fill(cr);
  }
  for (const PrintedLine& line : page.lines) {
    // One point makes no segment, and an empty list has no points[0].
    if (line.points.size() < 2) continue;
    SetColor(cr, line.color);
    cairo_set_line_width(cr, line.width);
    cairo_move_to(cr, line.points[0].x, line.points[0].y);
    for (size_t i = 1; i < line.points.size(); ++i) cairo_line_to(cr, line.points[i].x, line.points[i].y);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  for (const PrintedText& t : page.texts) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.size);
    double x = t.at.x;
    if (t.alignRight) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, t.text.c_str(), &extents);
      // Makes at.x the right edge: a text 40 wide at x 500 starts at 460.
      x -= extents.x_advance;
    }
    cairo_move_to(cr, x, t.at.y);
    cairo_show_text(cr, t.text.c_str());
  }
}

}  // namespace

CairoDocumentWriter::~CairoDocumentWriter() {
  // Cairo's caches go first, because they can hold fontconfig objects that must be released before
  // FcFini.
  if (!used_) return;
  cairo_debug_reset_static_data();
  FcFini();
}

std::optional<std::vector<unsigned char>> CairoDocumentWriter::WritePdf(const PrintedDocument& document,
                                                                         std::string* error) {
  used_ = true;
  std::vector<unsigned char> bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &bytes, document.pageSize.x, document.pageSize.y);
  if (!document.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.title.c_str());
  cairo_t* cr = cairo_create(surface);
  for (const PrintedPage& page : document.pages) {
    DrawPage(cr, page);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing sends the remaining output through Append, so `bytes` is complete only after it, and
  // its errors show in the surface's status.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(status);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace orv
