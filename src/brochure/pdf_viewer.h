// The brochure shown by the app itself, where the system has no PDF viewer: one page at a time
// fitted to its area, swiped to the next or previous page, pinched to zoom and dragged while
// zoomed; the back button and the back key (through the main menu) close it.
//
// Does not: select text, follow links, or keep its page between openings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pdf.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class PdfViewer : public Component {
  ORV_COMPONENT(PdfViewer)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("panelViewer", panelViewer);
    v.Field("rectransArea", rectransArea);
    v.Field("imgPage", imgPage);
    v.Field("txtPage", txtPage);
    v.Field("noPage", noPage);
    v.Field("pageShown", pageShown);
    v.Field("zoom", zoom);
    v.Field("maxZoom", maxZoom);
    v.Field("swipeShare", swipeShare);
    v.Handler("ButtonBack", &PdfViewer::ButtonBack);
    v.Handler("ButtonNextPage", &PdfViewer::ButtonNextPage);
    v.Handler("ButtonPreviousPage", &PdfViewer::ButtonPreviousPage);
  }

  void OnSceneStart() override;
  void OnFrame() override;

  // Shows the document's first page; false, with a log line, when it cannot be read.
  bool Open(const std::string& path);
  bool IsOpen() const { return panelViewer && panelViewer->Active(); }
  void ButtonBack();
  void ButtonNextPage() { ShowPage(noPage + 1); }
  void ButtonPreviousPage() { ShowPage(noPage - 1); }

  Ref<Object> panelViewer;
  Ref<PanelRect> rectransArea;  // where the page is fitted; it clips the zoomed page
  Ref<TextureImage> imgPage;
  Ref<Text> txtPage;            // "2 / 16"
  int32_t noPage = 0;           // the page on screen, from 0
  int32_t pageShown = -1;       // the page whose picture is drawn; -1 while it is being drawn
  float zoom = 1;
  float maxZoom = 4;
  float swipeShare = 0.12f;     // a swipe turns the page past this share of the area's width

 private:
  void ShowPage(int32_t page);
  void Place();
  void Gesture();
  // Draws the page again when the zoom asks for more pixels than the picture has.
  void RenderIfBlurred();

  std::unique_ptr<PdfDocument> document_;
  std::shared_ptr<Texture> drawing_;  // the page being drawn, shown once done
  int32_t drawingPage_ = -1;
  int askedWidth_ = 0;  // the width in pixels the page was asked for
  Vec2 pan_;                // canvas units, from the area's centre
  Vec2 swipe_;              // screen pixels moved by the touch of the gesture
  bool pinched_ = false;    // the gesture became a pinch: its end turns no page
  float pinchDistance_ = 0;
};

}  // namespace orv
