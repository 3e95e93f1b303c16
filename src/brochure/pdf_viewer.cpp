/*
 * Shows a PDF one page at a time, drawing pages in the background and turning touches into page
 * turns, zoom and panning. Open loads the document and ShowPage resets the view for a page, asks
 * for its picture and lays it out. OnFrame then waits for the picture to finish decoding before
 * putting it on screen, and asks for a sharper one when the zoom calls for it. Place must follow a
 * change of zoom or pan, since it alone applies them to the page's rectangle.
 */
#include "brochure/pdf_viewer.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/log.h"

namespace orv {

ORV_REGISTER_COMPONENT(PdfViewer);

namespace {

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void PdfViewer::OnSceneStart() { panelViewer->SetActive(false); }

bool PdfViewer::Open(const std::string& path) {
  std::string error;
  document_ = GetPdfRenderer().Open(path, &error);
  if (!document_) {
    Log(error);
    return false;
  }
  Log("Pdf: shown in the app, " + std::to_string(document_->PageCount()) + " pages");
  panelViewer->SetActive(true);
  // No page has this number, so ShowPage(0) is not skipped as already shown when noPage is still
  // 0.
  noPage = -1;
  ShowPage(0);
  return true;
}

void PdfViewer::ButtonBack() {
  panelViewer->SetActive(false);
  imgPage->texture = nullptr;
  drawing_ = nullptr;
  document_ = nullptr;
  pageShown = -1;
}

void PdfViewer::ShowPage(int32_t page) {
  // Pages past either end are ignored here, so the buttons and swipes can pass noPage + 1 or
  // noPage - 1 unchecked.
  if (!document_ || page < 0 || page >= document_->PageCount() || page == noPage) return;
  noPage = page;
  zoom = 1;
  pan_ = {};
  pageShown = -1;
  askedWidth_ = 0;
  txtPage->text = std::to_string(noPage + 1) + " / " + std::to_string(document_->PageCount());
  RenderIfBlurred();
  Place();
}

// The page fitted into the area at zoom 1, centred, moved by the pan within its overhang.
void PdfViewer::Place() {
  PanelRect* rect = imgPage->GetComponent<PanelRect>();
  if (!document_ || !rect) return;
  const Vec2 area = rectransArea->Size();
  const Vec2 points = document_->PageSize(noPage);
  const float fit = std::min(area.x / points.x, area.y / points.y);
  const Vec2 size{points.x * fit * zoom, points.y * fit * zoom};
  // A 600 x 800 page in a 400 x 600 area fits at 2/3; at zoom 2 it measures 800 x 1067 and may
  // move 200 sideways and about 233 up or down. At zoom 1 both limits are 0, which centres the
  // page.
  const Vec2 overhang{std::max(0.f, (size.x - area.x) / 2), std::max(0.f, (size.y - area.y) / 2)};
  pan_ = {std::clamp(pan_.x, -overhang.x, overhang.x), std::clamp(pan_.y, -overhang.y, overhang.y)};
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
  rect->size = size;
  rect->offset = pan_;
}

void PdfViewer::RenderIfBlurred() {
  const Rect screen = rectransArea->ScreenRect();
  const Vec2 points = document_->PageSize(noPage);
  const float fitPixels = points.x * std::min(screen.width / points.x, screen.height / points.y);
  if (fitPixels < 1) return;  // not laid out yet
  // Twice the fitted size is sharp enough for any zoom a finger keeps for long.
  const int wanted = int(std::ceil(fitPixels * (zoom > 1.25f ? 2.f : 1.f)));
  // The width only grows while a page stays open, so zooming back out keeps the sharper picture.
  if (wanted <= askedWidth_) return;
  askedWidth_ = wanted;
  drawing_ = document_->RenderPage(noPage, wanted);
  drawingPage_ = noPage;
}

void PdfViewer::OnFrame() {
  if (!IsOpen()) return;
  if (drawing_ && !drawing_->Decoding()) {
    // A picture finished for a page that has since been left is dropped.
    if (drawingPage_ == noPage) {
      imgPage->texture = drawing_;
      pageShown = noPage;
    }
    drawing_ = nullptr;
  }
  if (!drawing_) RenderIfBlurred();
  Gesture();
}

// One finger: a swipe turns the page at zoom 1 and pans a zoomed one. Two: the pinch zooms.
void PdfViewer::Gesture() {
  const int count = TouchCount();
  if (count == 0) return;
  const Rect screen = rectransArea->ScreenRect();
  const float pixelsPerUnit = screen.width / std::max(1.f, rectransArea->Size().x);
  if (count >= 2) {
    const Touch a = GetTouch(0), b = GetTouch(1);
    const float distance = Distance(a.position, b.position);
    // The first frame of a pinch only records the distance, so the zoom does not jump. From then
    // on, fingers moving from 200 to 250 pixels apart turn zoom 1 into 1.25.
    if (!pinched_ || a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
      pinched_ = true;
    } else if (pinchDistance_ > 0) {
      zoom = std::clamp(zoom * distance / pinchDistance_, 1.f, maxZoom);
      Place();
    }
    pinchDistance_ = distance;
    return;
  }
  const Touch touch = GetTouch(0);
  if (touch.phase == TouchPhase::Began) {
    swipe_ = {};
    pinched_ = false;
    return;
  }
  swipe_ = swipe_ + touch.deltaPosition;
  if (zoom > 1.01f) {
    pan_ = pan_ + Vec2{touch.deltaPosition.x / pixelsPerUnit, touch.deltaPosition.y / pixelsPerUnit};
    Place();
  }
  if (touch.phase != TouchPhase::Ended) return;
  const bool wasPinch = pinched_;
  pinched_ = false;
  if (wasPinch) return;
  // With swipeShare at 0.12, an area 1000 pixels wide needs 120 pixels of sideways travel, and no
  // less sideways than vertical.
  if (zoom > 1.01f || std::abs(swipe_.x) < screen.width * swipeShare || std::abs(swipe_.x) < std::abs(swipe_.y)) return;
  ShowPage(swipe_.x < 0 ? noPage + 1 : noPage - 1);
}

}  // namespace orv
