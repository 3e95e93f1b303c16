// The paged carousel: horizontally snapping pages taken from the children of a content
// container, page dots, previous and next buttons, swiping and an automatic advance after a
// spell of idle time. Declarations only here; the engine implements the behaviour.
#pragma once

#include <memory>

#include "platform/ui.h"

namespace orv {

class PagedCarousel : public Component {
  ORV_COMPONENT(PagedCarousel)

 public:
  template <class V>
  void Reflect(V& v) {
    v.Field("content", content);
    v.Field("dotContainer", dotContainer);
    v.Field("previousButton", previousButton);
    v.Field("nextButton", nextButton);
    v.Field("selectedDot", selectedDot);
    v.Field("unselectedDot", unselectedDot);
    v.Field("startingPage", startingPage);
    v.Field("autoAdvance", autoAdvance);
    v.Field("idleSeconds", idleSeconds);
    v.Field("pageChangeSeconds", pageChangeSeconds);
    v.Field("swipeThreshold", swipeThreshold);
    // State, reflected so that scripts and the state dump can read it.
    v.Field("enabled", enabled_);
    v.Field("swipeEnabled", swipe_);
    v.Field("currentPage", page_);
    v.Field("idleTime", idle_);
  }
  Ref<PanelRect> content;   // its children are the pages, in order; its parent is the visible area
  Ref<Transform> dotContainer;  // its children are the page dots, one per page
  Ref<Button> previousButton;
  Ref<Button> nextButton;
  std::shared_ptr<Sprite> selectedDot;
  std::shared_ptr<Sprite> unselectedDot;
  int32_t startingPage = 0;
  bool autoAdvance = true;
  float idleSeconds = 4;           // idle time before the automatic advance
  float pageChangeSeconds = 0.3f;  // duration of an animated page change
  float swipeThreshold = 50;       // canvas units a drag must cover to change the page

  // Switched off, the carousel neither lays out, swipes nor advances. It starts switched off
  // and does nothing until activated.
  void SetEnabled(bool enabled);
  bool Enabled() const;
  // Reads the pages, lays them out, shows the starting page, builds the dots, connects the
  // buttons.
  void Activate();
  // Recounts the pages and rebuilds: one page turns swiping off and hides every dot; then goes
  // to page 0 without animation and selects dot 0.
  void Refresh();
  void GoToPage(int page, bool animate = true);
  void NextPage();  // from the last page back to page 0
  void PreviousPage();  // from page 0 to the last page
  int CurrentPage() const;
  int PageCount() const;
  bool SwipeEnabled() const;
  void OnFrame() override;  // swiping, the page-change animation and the idle timer

 private:
  void Rebuild(int page);
  void ConnectButtons();
  void ShowDots();
  void Layout();
  void Swipe();
  void EndSwipe(float x);
  int NearestPage() const;
  float PagePixels() const;

  bool enabled_ = false;
  bool swipe_ = true;
  int32_t page_ = 0;    // the page shown, or being animated to
  float idle_ = 0;      // seconds without a page change or a drag
  float position_ = 0;  // in pages: 1.5 is halfway between pages 1 and 2
  bool animating_ = false;
  float animationFrom_ = 0;
  float animationElapsed_ = 0;
  bool connected_ = false;
  // A finger that went down on the carousel; it drags the pages once it moved past the slop.
  bool pressed_ = false;
  bool dragging_ = false;
  int32_t touchId_ = 0;
  float pressX_ = 0;
  float lastX_ = 0;
  float pressPosition_ = 0;
};

}  // namespace orv
