// The paged carousel. The viewport is the content container's parent rectangle: page i sits in
// the i-th viewport-wide slot of the content, and the content slides left by the current
// position. While switched on the carousel owns the anchors of the content and the anchors and
// sizes of its pages.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_rect.h"
#include "platform/carousel.h"
#include "platform/frame.h"
#include "platform/input.h"

namespace orv {
namespace {

// Screen pixels a finger moves before a press on the carousel becomes a drag, so a tap on a
// button over the pages does not stop a page change.
constexpr float kDragSlopPixels = 8;

float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

void PagedCarousel::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    pressed_ = dragging_ = animating_ = false;
  }
}

bool PagedCarousel::Enabled() const { return enabled_; }

int PagedCarousel::PageCount() const { return content ? content->ChildCount() : 0; }

int PagedCarousel::CurrentPage() const { return page_; }

bool PagedCarousel::SwipeEnabled() const { return swipe_; }

void PagedCarousel::Activate() {
  ConnectButtons();
  Rebuild(startingPage);
}

void PagedCarousel::Refresh() { Rebuild(0); }

void PagedCarousel::Rebuild(int page) {
  swipe_ = PageCount() > 1;
  pressed_ = dragging_ = false;
  ShowDots();
  GoToPage(page, false);
}

// The listeners hold a watching reference: a button may outlive the carousel.
void PagedCarousel::ConnectButtons() {
  if (connected_) return;
  connected_ = true;
  Ref<PagedCarousel> self(this);
  if (previousButton)
    previousButton->onClick.AddListener([self] {
      if (self) self->PreviousPage();
    });
  if (nextButton)
    nextButton->onClick.AddListener([self] {
      if (self) self->NextPage();
    });
}

// Every dot gets the unselected look, then the page's dot the selected one. One page shows no
// dot at all; dots without a page are hidden.
void PagedCarousel::ShowDots() {
  if (!dotContainer) return;
  int count = PageCount();
  for (int i = 0; i < dotContainer->ChildCount(); ++i) {
    Object& dot = dotContainer->GetChild(i).GetObject();
    if (auto* image = dot.GetComponent<Image>(); image && unselectedDot) image->sprite = unselectedDot;
    dot.SetActive(count > 1 && i < count);
  }
}

void PagedCarousel::GoToPage(int page, bool animate) {
  int count = PageCount();
  page_ = std::clamp(page, 0, std::max(0, count - 1));
  idle_ = 0;
  if (dotContainer) {
    for (int i = 0; i < dotContainer->ChildCount(); ++i) {
      auto* image = dotContainer->GetChild(i).GetObject().GetComponent<Image>();
      std::shared_ptr<Sprite> look = i == page_ ? selectedDot : unselectedDot;
      if (image && look) image->sprite = look;
    }
  }
  if (animate && pageChangeSeconds > 0 && position_ != float(page_)) {
    animating_ = true;
    animationFrom_ = position_;
    animationElapsed_ = 0;
  } else {
    animating_ = false;
    position_ = float(page_);
  }
  if (enabled_) Layout();
}

void PagedCarousel::NextPage() {
  int count = PageCount();
  if (count == 0) return;
  GoToPage(page_ + 1 < count ? page_ + 1 : 0);
}

void PagedCarousel::PreviousPage() {
  int count = PageCount();
  if (count == 0) return;
  GoToPage(page_ > 0 ? page_ - 1 : count - 1);
}

int PagedCarousel::NearestPage() const {
  return std::clamp(int(std::lround(position_)), 0, std::max(0, PageCount() - 1));
}

void PagedCarousel::OnFrame() {
  if (!enabled_ || !content) return;
  if (swipe_) Swipe();
  if (animating_) {
    animationElapsed_ += DeltaTime();
    float t = std::min(1.f, animationElapsed_ / pageChangeSeconds);
    position_ = animationFrom_ + (float(page_) - animationFrom_) * EaseOut(t);
    if (t >= 1) {
      animating_ = false;
      position_ = float(page_);
    }
  } else if (autoAdvance) {
    if (pressed_) {
      idle_ = 0;
    } else {
      idle_ += DeltaTime();
      if (idle_ > idleSeconds) {
        int next = NearestPage() + 1;
        GoToPage(next < PageCount() ? next : 0);
      }
    }
  }
  Layout();
}

float PagedCarousel::PagePixels() const {
  PanelRect* viewport = RectParent(*content);
  return viewport ? viewport->ScreenRect().width : content->ScreenRect().width;
}

// The first finger, when it went down inside the viewport.
void PagedCarousel::Swipe() {
  bool touching = TouchCount() > 0;
  Touch touch = touching ? GetTouch(0) : Touch{};
  if (!pressed_) {
    PanelRect* viewport = RectParent(*content);
    Rect area = viewport ? viewport->ScreenRect() : content->ScreenRect();
    if (!touching || touch.phase != TouchPhase::Began || !area.Contains(touch.position)) return;
    pressed_ = true;
    dragging_ = false;
    touchId_ = touch.id;
    pressX_ = lastX_ = touch.position.x;
    return;
  }
  if (!touching || touch.id != touchId_) {
    EndSwipe(lastX_);
    return;
  }
  lastX_ = touch.position.x;
  if (!dragging_ && std::abs(lastX_ - pressX_) > kDragSlopPixels) {
    dragging_ = true;
    animating_ = false;
    pressPosition_ = position_;
  }
  if (dragging_) {
    float pixels = PagePixels();
    float moved = pixels > 0 ? (lastX_ - pressX_) / pixels : 0;
    position_ = std::clamp(pressPosition_ - moved, -0.5f, float(PageCount()) - 0.5f);
  }
  if (touch.phase == TouchPhase::Ended) EndSwipe(lastX_);
}

// A drag past the threshold turns one page in its direction from the page it started on;
// a shorter one falls back to the nearest page.
void PagedCarousel::EndSwipe(float x) {
  bool dragged = dragging_;
  pressed_ = dragging_ = false;
  if (!dragged) return;
  PanelRect* viewport = RectParent(*content);
  float unitsToPixels = 1;
  if (viewport && viewport->Size().x > 0) unitsToPixels = viewport->ScreenRect().width / viewport->Size().x;
  float moved = x - pressX_;
  float threshold = swipeThreshold * unitsToPixels;
  int from = std::clamp(int(std::lround(pressPosition_)), 0, std::max(0, PageCount() - 1));
  int page = NearestPage();
  if (moved <= -threshold) page = from + 1;
  if (moved >= threshold) page = from - 1;
  GoToPage(page);
}

// Content: stretched over the viewport's height, one viewport width per page, slid left by the
// position. Each page fills its slot whatever its own pivot, so pages made before the screen
// changed shape (a turn to landscape) follow the viewport instead of being cropped by it.
void PagedCarousel::Layout() {
  if (!content) return;
  PanelRect* viewport = RectParent(*content);
  Vec2 slot = viewport ? viewport->Size() : content->Size();
  float width = slot.x;
  int count = PageCount();
  content->anchorMin = {0, 0};
  content->anchorMax = {0, 1};
  content->pivot = {0, 0.5f};
  content->size = {width * float(count), 0};
  content->offset = {-position_ * width, 0};
  for (int i = 0; i < count; ++i) {
    auto* page = content->GetChild(i).GetObject().GetPanelRect();
    if (!page) continue;
    Vec2 size = slot;
    page->anchorMin = {0, 0.5f};
    page->anchorMax = {0, 0.5f};
    page->size = size;
    page->offset = {(float(i) + 0.5f) * width - (0.5f - page->pivot.x) * size.x,
                              -(0.5f - page->pivot.y) * size.y};
  }
}

}  // namespace orv
