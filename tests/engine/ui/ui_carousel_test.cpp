/*
 * Drives a paged carousel with simulated frames and touches, then checks the current page, the
 * pages' places on screen and the dots. The fixture builds the viewport, content, dots and buttons
 * but no pages, so a test adds its pages first and then activates and refreshes the carousel. Time
 * passes only through the frames a test runs, which makes waits plain frame counts. Drags go in as
 * touch input, one phase or step per frame.
 */
#include <cmath>

#include "platform/carousel.h"
#include "engine/ui/ui_test_support.h"

namespace orv {
namespace {

// A 800 x 300 viewport in the middle of a 1000 x 2000 screen at scale 1, its content with the
// pages, a dot container and the two buttons.
class CarouselTest : public test::UiTest {
 protected:
  // With this fixed step 240 frames make 4 s.
  static constexpr float kDt = 1.f / 60;

  void SetUp() override {
    UiTest::SetUp();
    Object& canvas = MakeCanvas();
    Object& viewport = MakePanel(canvas, "Viewport", {0, 0}, {800, 300});
    carousel = &viewport.AddComponent<PagedCarousel>();
    Object& content = MakePanel(viewport, "Content", {0, 0}, {800, 300});
    carousel->content = *content.GetPanelRect();
    dots = &MakePanel(canvas, "Dots", {0, -300}, {300, 40});
    carousel->dotContainer = dots->GetTransform();
    carousel->selectedDot = std::make_shared<Sprite>();
    carousel->unselectedDot = std::make_shared<Sprite>();
    carousel->previousButton = MakePanel(canvas, "Previous", {-450, 0}, {80, 80}).AddComponent<Button>();
    carousel->nextButton = MakePanel(canvas, "Next", {450, 0}, {80, 80}).AddComponent<Button>();
  }

  void AddPages(int count) {
    for (int i = 0; i < count; ++i) {
      MakePanel(carousel->content->GetObject(), "Page" + std::to_string(i), {0, 0}, {800, 300});
      MakePanel(*dots, "Dot" + std::to_string(i), {0, 0}, {20, 20}).AddComponent<Image>();
    }
  }

  void Start() {
    carousel->SetEnabled(true);
    carousel->Activate();
    carousel->Refresh();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(kDt);
  }

  // Where page i sits on screen, as a multiple of the viewport width from the viewport.
  float PageSlot(int i) {
    Rect page = carousel->content->GetChild(i).GetObject().GetPanelRect()->ScreenRect();
    // The 800-wide viewport centred on a 1000-wide screen starts at x = 100, so a page at x = 900
    // is in slot 1.
    return (page.x - 100) / 800;
  }

  Image& Dot(int i) { return *dots->GetTransform().GetChild(i).GetObject().GetComponent<Image>(); }

  // One finger from the viewport's centre, moving dx pixels in `frames` frames, then lifted.
  void Drag(float dx, int frames) {
    Vec2 at{500, 1000};
    runtime.Input().touches = {Touch{.id = 1, .position = at, .phase = TouchPhase::Began}};
    Frames(1);
    // The movement is spread evenly: -200 pixels in 10 frames is -20 a frame.
    for (int f = 0; f < frames; ++f) {
      at.x += dx / float(frames);
      runtime.Input().touches = {Touch{.id = 1, .position = at, .phase = TouchPhase::Moved}};
      Frames(1);
    }
    // The finger lifts where the last move left it, so the lift itself adds no movement.
    runtime.Input().touches = {Touch{.id = 1, .position = at, .phase = TouchPhase::Ended}};
    Frames(1);
    // Cleared after its frame has run, or the following frames would see the ended touch again.
    runtime.Input().touches.clear();
  }

  PagedCarousel* carousel = nullptr;
  Object* dots = nullptr;
};

TEST_F(CarouselTest, RefreshLaysOutOnePagePerViewportWidthAndShowsPageZero) {
  AddPages(3);
  // The starting page holds from activation until Refresh, which goes back to page 0.
  carousel->startingPage = 2;
  carousel->SetEnabled(true);
  carousel->Activate();
  EXPECT_EQ(carousel->CurrentPage(), 2);
  EXPECT_EQ(Dot(2).sprite, carousel->selectedDot);

  carousel->Refresh();
  EXPECT_EQ(carousel->PageCount(), 3);
  EXPECT_EQ(carousel->CurrentPage(), 0);
  EXPECT_TRUE(carousel->SwipeEnabled());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(PageSlot(i), float(i), 1e-4) << "page " << i;
    EXPECT_TRUE(Dot(i).GetObject().Active());
    EXPECT_EQ(Dot(i).sprite, i == 0 ? carousel->selectedDot : carousel->unselectedDot) << "dot " << i;
  }
}

// Pages made for one screen shape keep filling their slots when the viewport changes shape, so
// a page's picture is not cropped at its sides by the viewport.
TEST_F(CarouselTest, PagesFollowTheViewportWhenItChangesShape) {
  AddPages(2);
  Start();
  // The size changes after Start and without another Refresh, so an ordinary frame has to resize
  // the pages.
  carousel->GetObject().GetPanelRect()->size = {500, 280};
  Frames(1);
  for (int i = 0; i < 2; ++i) {
    auto* page = carousel->content->GetChild(i).GetObject().GetPanelRect();
    EXPECT_EQ(page->Size(), (Vec2{500, 280})) << "page " << i;
  }
  Rect viewport = carousel->GetObject().GetPanelRect()->ScreenRect();
  Rect first = carousel->content->GetChild(0).GetObject().GetPanelRect()->ScreenRect();
  EXPECT_NEAR(first.x, viewport.x, 1e-3);
  EXPECT_NEAR(first.width, viewport.width, 1e-3);
}

TEST_F(CarouselTest, OnePageTurnsSwipingOffAndHidesEveryDot) {
  AddPages(1);
  Start();
  EXPECT_FALSE(carousel->SwipeEnabled());
  EXPECT_FALSE(Dot(0).GetObject().Active());
  // Half a viewport's width would turn a page if swiping were on.
  Drag(-400, 10);
  EXPECT_NEAR(PageSlot(0), 0, 1e-4);
}

TEST_F(CarouselTest, IdleAdvanceAfterFourSecondsWrapsAndWaitsDuringADrag) {
  AddPages(3);
  Start();
  // 235 frames are 3.92 s, just short of the idle time; the next 10 bring it to 4.08 s.
  Frames(235);
  EXPECT_EQ(carousel->CurrentPage(), 0);
  Frames(10);
  EXPECT_EQ(carousel->CurrentPage(), 1);
  Frames(60);
  EXPECT_NEAR(PageSlot(1), 0, 1e-4) << "the page change has ended";

  // A finger held on the pages keeps the timer at 0; the 4 s start again when it lifts.
  runtime.Input().touches = {Touch{.id = 1, .position = {500, 1000}, .phase = TouchPhase::Began}};
  Frames(1);
  runtime.Input().touches[0].phase = TouchPhase::Stationary;
  // Ten seconds, more than two idle periods, pass under the held finger without an advance.
  Frames(600);
  EXPECT_EQ(carousel->CurrentPage(), 1);
  runtime.Input().touches[0].phase = TouchPhase::Ended;
  Frames(1);
  runtime.Input().touches.clear();
  // Counted from the lift, 230 frames are 3.83 s and the 20 after them make 4.17 s.
  Frames(230);
  EXPECT_EQ(carousel->CurrentPage(), 1);
  Frames(20);
  EXPECT_EQ(carousel->CurrentPage(), 2);

  // This makes 530 frames since the lift, or 8.8 s, which holds two advances: to page 2 and then
  // round to page 0.
  Frames(280);
  EXPECT_EQ(carousel->CurrentPage(), 0) << "from the last page back to page 0";
}

TEST_F(CarouselTest, SwipesTurnOnePageAndShortDragsFallBack) {
  AddPages(3);
  Start();
  // The cases run in sequence, each from the page the one before left. A 30 pixel drag is too
  // short to turn, the second -200 on page 2 stays there because swipes do not wrap, and 600
  // pixels still turn just one page.
  struct Case {
    float dx;
    int page;
  } cases[] = {{-200, 1}, {-30, 1}, {-200, 2}, {-200, 2}, {200, 1}, {30, 1}, {600, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("drag " + std::to_string(c.dx));
    Drag(c.dx, 10);
    EXPECT_EQ(carousel->CurrentPage(), c.page);
    // Half a second lets the page settle before its place is checked. The seven cases take about
    // 294 frames together, past the idle time, but each drag restarts the timer.
    Frames(30);
    EXPECT_NEAR(PageSlot(c.page), 0, 1e-4);
  }
}

TEST_F(CarouselTest, ButtonsTurnPagesBothWaysAroundAndATapDoesNotStopThem) {
  AddPages(3);
  Start();
  // Unlike swipes, the buttons wrap at both ends, and the current page changes at once, before a
  // frame has run.
  carousel->previousButton->Press();
  EXPECT_EQ(carousel->CurrentPage(), 2);
  carousel->nextButton->Press();
  EXPECT_EQ(carousel->CurrentPage(), 0);
  carousel->nextButton->Press();
  // No frame has run since the press, so this tap lands while the turn to page 1 is still under
  // way.
  Drag(0, 1);
  Frames(30);
  EXPECT_EQ(carousel->CurrentPage(), 1);
  EXPECT_NEAR(PageSlot(1), 0, 1e-4);

  carousel->SetEnabled(false);
  Frames(600);
  EXPECT_EQ(carousel->CurrentPage(), 1) << "switched off, it does not advance";
}

}  // namespace
}  // namespace orv
