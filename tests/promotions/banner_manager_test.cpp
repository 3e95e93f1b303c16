/*
 * Checks how downloaded banners and built-in default textures come together in one carousel. The
 * manager asks the server for a semicolon-separated list, then for each image on it, and starts
 * the carousel once every image has arrived and the defaults have moved behind them. The tests
 * complete each request by hand through ScriptedHttp and run frames in between, because a
 * follow-up request exists only after a frame has read the previous answer. Pages, Started and
 * ShownDots read the outcome from the scene.
 */
#include "promotions/banner_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "scripted_http.h"

namespace orv {
namespace {

// List entries are relative to this address: "Banner/promo.png" is fetched from kServer +
// "Banner/promo.png".
constexpr const char* kServer = "http://content.test/OrvantaSelu/";
constexpr const char* kList = "http://content.test/OrvantaSelu/banner.php";

// The banner area: a carousel over the banners, a bullet container and the busy indicator;
// `defaults` default textures named d0, d1 ...
std::string BannerScene(int defaults) {
  std::string textures, assets;
  for (int i = 0; i < defaults; ++i) {
    std::string name = "\"d" + std::to_string(i) + "\"";
    // The comma goes before each name but the first, so two defaults give "d0", "d1" and none
    // gives an empty, still valid JSON array.
    textures += (i ? ", " : "") + name;
    assets += (i ? ", " : "") + name + R"(: {"type": "Texture", "file": "d.png"})";
  }
  // Two objects are named Banners: the page container at Canvas/Area/Banners and the root object
  // with the manager, so references to the container use its full path. The Banner template is 10
  // by 10, unlike the 1080 by 600 area, which lets a test see that the manager resizes it.
  return R"({
    "objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "designSize": [1080, 1920]}],
       "children": [
         {"name": "Area", "rect": {"size": [1080, 600]},
          "components": [{"type": "PagedCarousel", "content": "Canvas/Area/Banners", "dotContainer": "Canvas/Bullets"}],
          "children": [{"name": "Banners", "rect": {"size": [1080, 600]}}]},
         {"name": "Bullets", "rect": {"size": [400, 40]}},
         {"name": "Loading", "rect": {}, "active": false}
       ]},
      {"name": "Banners", "components": [{"type": "BannerManager",
        "ServerURL": ")" + std::string(kServer) + R"(",
        "bannerPrefab": "Banner", "bulletPrefab": "Bullet",
        "transBanners": "Canvas/Area/Banners", "transBullet": "Canvas/Bullets", "scrollSnap": "Canvas/Area",
        "loadingIcon": "Canvas/Loading", "transScroolRect": "Canvas/Area",
        "texDefault": [)" + textures + R"(], "totalDefaultBanner": )" + std::to_string(defaults) + R"(}]}
    ],
    "templates": [
      {"name": "Banner", "rect": {"size": [10, 10]},
       "children": [{"name": "Picture", "rect": {}, "components": [{"type": "TextureImage"}]}]},
      {"name": "Bullet", "rect": {"size": [20, 20]}, "components": [{"type": "Image"}]}
    ],
    "assets": {)" + assets + "}}";
}

class BannerManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime.Context().InstallServices({.http = &http});
    runtime.SetScreenSize({1080, 1920});
  }

  void Start(int defaults) {
    runtime.SetScene(LoadSceneJson({{"banners.json", BannerScene(defaults)}}, PlaceholderAssets()));
    banners = FindController<BannerManager>();
    ASSERT_NE(banners, nullptr);
    // The first frame is part of the start: after it the defaults are in place and the list
    // request is open for the test to complete.
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.f / 60);
  }

  // The banners' pictures in page order, by texture name: the image path for downloaded ones,
  // d0 ... for the defaults.
  std::vector<std::string> Pages() const {
    std::vector<std::string> names;
    Transform& content = *banners->transBanners;
    for (int i = 0; i < content.ChildCount(); ++i) {
      // The picture is the first child of the banner template; a change to the template's children
      // has to be followed here.
      auto& texture = content.GetChild(i).GetChild(0).GetObject().GetComponent<TextureImage>()->texture;
      names.push_back(texture ? texture->name : "none");
    }
    return names;
  }

  // Starting means both that the carousel is enabled and that the bullet container is shown, so a
  // half-done start counts as not started.
  bool Started() const { return banners->scrollSnap->Enabled() && banners->transBullet->GetObject().Active(); }

  int ShownDots() const {
    int shown = 0;
    for (int i = 0; i < banners->transBullet->ChildCount(); ++i)
      shown += banners->transBullet->GetChild(i).GetObject().Active();
    return shown;
  }

  test::ScriptedHttp http;
  Runtime runtime;
  BannerManager* banners = nullptr;
};

TEST_F(BannerManagerTest, OneListedImageGoesInFrontOfThreeDefaults) {
  Start(3);
  EXPECT_TRUE(banners->doneDefault);
  EXPECT_TRUE(banners->loadingIcon->Active());
  EXPECT_FALSE(Started());
  EXPECT_EQ(banners->transBanners->ChildCount(), 3);
  Rect page = banners->transBanners->GetChild(0).GetObject().GetPanelRect()->LocalRect();
  EXPECT_EQ(page.Size(), (Vec2{1080, 600})) << "a banner takes the visible area's size";

  http.Answer(kList, "Banner/promo.png");
  // This frame reads the list and sends the image request. Without it the next Answer would find
  // no open request and fail the test.
  Frames(1);
  http.Answer(std::string(kServer) + "Banner/promo.png", "promo");
  Frames(2);
  EXPECT_FALSE(Started()) << "the defaults move behind one per frame";
  Frames(4);
  // The texture arrived named "promo" but is listed here by its path, so the manager has renamed
  // it.
  EXPECT_EQ(Pages(), (std::vector<std::string>{"Banner/promo.png", "d0", "d1", "d2"}));
  EXPECT_TRUE(Started());
  EXPECT_FALSE(banners->loadingIcon->Active());
  EXPECT_EQ(banners->scrollSnap->PageCount(), 4);
  EXPECT_EQ(banners->scrollSnap->CurrentPage(), 0);
  EXPECT_TRUE(banners->scrollSnap->SwipeEnabled());
  EXPECT_EQ(ShownDots(), 4);
}

// The list is not asked again in these: nothing but the defaults is shown, started at once.
TEST_F(BannerManagerTest, NoDownloadedBannersStartTheDefaultsAtOnce) {
  struct Case {
    const char* name;
    int defaults;
    int status;  // 0: answer with the body
    const char* body;
    bool swipe;
    int dots;
  } cases[] = {
      {"one banner in total", 1, 0, "", false, 0},
      {"a list starting with ;", 2, 0, ";Banner/a.png", true, 2},
      {"a server failure", 2, 500, "", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.defaults);
    if (c.status)
      http.Status(kList, c.status);
    else
      http.Answer(kList, c.body);
    // One frame for each default to be placed and two to spare.
    Frames(c.defaults + 2);
    EXPECT_TRUE(Started());
    EXPECT_EQ(banners->scrollSnap->PageCount(), c.defaults);
    EXPECT_EQ(banners->scrollSnap->SwipeEnabled(), c.swipe);
    EXPECT_EQ(ShownDots(), c.dots);
    EXPECT_EQ(http.Count(kList), 1);
    // The one request is the list itself: an empty first entry ends the list, so Banner/a.png
    // after it is not fetched.
    EXPECT_EQ(http.SentRequests().size(), 1u) << "no image is asked for";
    // Assigning a new value clears the recorded requests, so the counts start from zero in each
    // case, while the object keeps its address and the pointer held by the runtime stays valid.
    http = test::ScriptedHttp();
  }
}

TEST_F(BannerManagerTest, BannersFollowArrivalOrderAndTheLastToArriveStartsTheCarousel) {
  Start(1);
  http.Answer(kList, "a.png;b.png;c.png");
  Frames(1);
  // All three images are requested together, so the last one listed can be answered first.
  http.Answer(std::string(kServer) + "c.png", "c");
  Frames(1);
  http.Answer(std::string(kServer) + "a.png", "a");
  // Three frames are more than the single default needs, so what holds the start back is the
  // missing b.png.
  Frames(3);
  EXPECT_FALSE(Started());
  http.Answer(std::string(kServer) + "b.png", "b");
  Frames(3);
  EXPECT_TRUE(Started());
  EXPECT_EQ(Pages(), (std::vector<std::string>{"c.png", "a.png", "b.png", "d0"}));
}

// Every banner is kept while the scene lives: past the set's pixel budget one counts as arrived
// but shows nothing, as one that does not decode.
TEST_F(BannerManagerTest, BannersPastThePixelBudgetOfTheSetShowNothing) {
  Start(1);
  http.Answer(kList, "a.png;b.png;c.png");
  Frames(1);
  for (const char* name : {"a", "b", "c"})
    http.Answer(std::string(kServer) + name + ".png", name, 8192, 4096);
  Frames(3);
  EXPECT_TRUE(Started());
  EXPECT_TRUE(runtime.Log().Contains("Banner: image 2 \"c.png\" would take the banners past 67108864 pixels"));
  EXPECT_FALSE(runtime.Log().Contains("Banner: image 1"));
}

TEST_F(BannerManagerTest, AFailingImageIsAskedAgainEveryThreeSecondsUntilItArrives) {
  Start(1);
  http.Answer(kList, "a.png;b.png");
  Frames(1);
  const std::string a = std::string(kServer) + "a.png";
  http.Refuse(a);
  http.Answer(std::string(kServer) + "b.png", "b");
  // 170 frames are 2.8 s, just short of the retry, and 20 more make 3.2 s. b.png arrives meanwhile
  // and is kept, though the carousel has to wait for a.png.
  Frames(170);
  EXPECT_EQ(http.Count(a), 1) << "not before 3 s";
  Frames(20);
  ASSERT_EQ(http.OpenCount(a), 1);
  http.Status(a, 404);  // an error status, or a body that is not an image, fails the same way
  Frames(190);
  ASSERT_EQ(http.OpenCount(a), 1);
  EXPECT_FALSE(Started());
  http.Answer(a, "a");
  Frames(3);
  EXPECT_TRUE(Started());
  EXPECT_EQ(Pages(), (std::vector<std::string>{"b.png", "a.png", "d0"}));
}

TEST_F(BannerManagerTest, ANetworkFailureOfTheListKeepsTheDefaultsAndAsksAgain) {
  Start(2);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_EQ(http.OpenCount(kList), 1);
    // A refused connection is retried, unlike an error status for the list, which starts the
    // defaults at once. Each round lasts 190 frames, so the next request is open when the loop
    // comes back.
    http.Refuse(kList);
    Frames(170);
    EXPECT_EQ(http.Count(kList), attempt);
    Frames(20);
  }
  EXPECT_FALSE(Started());
  EXPECT_TRUE(banners->loadingIcon->Active());
  EXPECT_EQ(banners->transBanners->ChildCount(), 2);
  // This answers the fourth request, the one sent after the third refusal.
  http.Answer(kList, "a.png");
  Frames(1);
  http.Answer(std::string(kServer) + "a.png", "a");
  Frames(4);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"a.png", "d0", "d1"}));
}

}  // namespace
}  // namespace orv
