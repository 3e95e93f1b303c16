// PDF documents drawn page by page into textures, for showing a document inside the app where
// the system has no viewer for it. Drawing runs on a worker: a page's texture arrives with its
// size known and its pixels still being drawn (Texture::Decoding()).
//
// Does not: edit, search, select text, follow links or open locked documents.
#pragma once

#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

namespace orv {

class PdfDocument {
 public:
  virtual ~PdfDocument() = default;
  virtual int PageCount() const = 0;
  // In points (1/72 inch), as the page is shown (its rotation applied).
  virtual Vec2 PageSize(int page) const = 0;
  // The page drawn `widthPixels` wide, its height by the page's proportions, within the renderer's
  // pixel bound; none for a page outside the document.
  virtual std::shared_ptr<Texture> RenderPage(int page, int widthPixels) = 0;
};

class PdfRenderer {
 public:
  virtual ~PdfRenderer() = default;
  // None, with `error` saying why, for a file that is missing, is not a PDF, is locked or has no
  // page.
  virtual std::unique_ptr<PdfDocument> Open(const std::string& path, std::string* error) = 0;
};

PdfRenderer& GetPdfRenderer();

}  // namespace orv
