// Printed documents the app makes for the user to take away: pages described as texts, filled
// rectangles and lines, written out as PDF bytes. Reading and showing PDF files is pdf.h, handing one to
// the system opener.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace orv {

// Positions in points (1/72 inch) from the page's top left corner.
struct PrintedText {
  Vec2 at;  // the left end of the baseline
  float size = 10;
  std::string text;  // UTF-8, one line
  bool bold = false;
  bool alignRight = false;  // `at` is then the right end
};

struct PrintedRect {
  Vec2 at;  // top left
  Vec2 size;
  Color color;
};

struct PrintedLine {
  std::vector<Vec2> points;
  float width = 1;
  Color color;
};

struct PrintedPage {
  std::vector<PrintedRect> rects;  // drawn first
  std::vector<PrintedLine> lines;
  std::vector<PrintedText> texts;  // drawn last
};

struct PrintedDocument {
  Vec2 pageSize{595.28f, 841.89f};  // A4
  std::string title;
  std::vector<PrintedPage> pages;
};

class DocumentWriter {
 public:
  virtual ~DocumentWriter() = default;
  // The document as a PDF file's bytes; none, with `error` saying why, when it cannot be made.
  virtual std::optional<std::vector<unsigned char>> WritePdf(const PrintedDocument& document, std::string* error) = 0;
};

DocumentWriter& GetDocumentWriter();

}  // namespace orv
