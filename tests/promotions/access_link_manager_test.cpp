/*
 * Checks how the buttons of two towers get their links from semicolon-separated server answers,
 * and what a press does in each state. Start builds a scene as JSON whose manager requests both
 * tower addresses at once; a test then completes those requests by hand through ScriptedHttp and
 * runs frames so that the manager takes up the result. Outcomes are read from a button's status,
 * alpha and active flag, and from Press. Start has to come first, since it fills the pointers that
 * Button and Press go through.
 */
#include "promotions/access_link_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "backends/sim/sim_device.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "scripted_http.h"

namespace orv {
namespace {

constexpr const char* kTowerA = "http://content.test/OrvantaSelu/AccessLink/TowerA.php";
constexpr const char* kTowerB = "http://content.test/OrvantaSelu/AccessLink/TowerB.php";
using Status = StatusLink;

class AccessLinkManagerTest : public testing::Test {
 protected:
  void SetUp() override { runtime.Context().InstallServices({.device = &device, .http = &http}); }

  // Tower A on screen with `buttonsA` buttons, tower B with two; each button has an inactive
  // object with its fade group and the authored state `authored[j]` (default Success).
  void Start(int buttonsA, std::vector<std::string> authored = {}) {
    using nlohmann::json;
    auto panel = [](const std::string& name, const char* type) {
      // The extra braces round the type pair make "components" an array holding one object; with
      // one pair fewer the JSON library would build a plain object.
      return json{{"name", name}, {"active", false}, {"rect", json::object()}, {"components", {{{"type", type}}}}};
    };
    json objects = json::array({panel("Notification", "Text")});
    json towers = json::array();
    const std::pair<std::string, int> layout[] = {{"TowerA.php", buttonsA}, {"TowerB.php", 2}};
    for (size_t t = 0; t < 2; ++t) {
      auto [php, count] = layout[t];
      json buttons = json::array();
      for (int j = 0; j < count; ++j) {
        std::string name = php.substr(0, 6) + std::to_string(j);
        objects.push_back(panel(name, "PanelGroup"));
        // Only tower A takes authored states, and the list may be shorter than its buttons: with 4
        // buttons and {"NotUsing"}, button 0 is NotUsing and 1 to 3 are Success.
        std::string status = t == 0 && size_t(j) < authored.size() ? authored[size_t(j)] : "Success";
        buttons.push_back({{"objButton", name}, {"imgGroupButton", name}, {"status", status}});
      }
      towers.push_back({{"AccessPhp", php}, {"ButtonLink", buttons}});
    }
    objects.push_back({{"name", "Links"},
                       {"components",
                        {{{"type", "AccessLinkManager"},
                          {"ListAccessLink", towers},
                          {"UrlServer", "http://content.test/OrvantaSelu/AccessLink/"},
                          {"panelNotification", "Notification"},
                          {"txtNotification", "Notification"}}}}});
    runtime.SetScene(LoadSceneJson({{"links.json", json{{"objects", objects}}.dump()}}, PlaceholderAssets()));
    links = FindController<AccessLinkManager>();
    // ASSERT_NE returns from the function it stands in, so Start has to return void.
    ASSERT_NE(links, nullptr);
    notification = links->panelNotification.get();
  }

  // Time passes only through these calls, 60 frames to a simulated second, so a 3 s retry is
  // tested as about 180 frames without real waiting.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.f / 60);
  }

  AccessLinkManager::AccessLinkButton& Button(int tower, int j) {
    return links->ListAccessLink[size_t(tower)].ButtonLink[size_t(j)];
  }
  float Alpha(int tower, int j) { return Button(tower, j).imgGroupButton->alpha; }

  // Presses a button of the tower on screen; the notification text, or "opened ADDRESS".
  std::string Press(int j) {
    size_t opened = device.OpenedUrls().size();
    // The old text and panel are reset first, so that a notification left by an earlier press
    // can't pass for the answer to this one.
    links->txtNotification->text.clear();
    notification->SetActive(false);
    links->ButtonAccessLink(j);
    if (device.OpenedUrls().size() > opened) return "opened " + device.OpenedUrls().back();
    return notification->Active() ? links->txtNotification->text : "nothing";
  }

  // The runtime is given pointers to device and http, so both are declared before it and outlive
  // it: members are destroyed in reverse order.
  SimDevice device{{}};
  test::ScriptedHttp http;
  Runtime runtime;
  AccessLinkManager* links = nullptr;
  Object* notification = nullptr;
};

TEST_F(AccessLinkManagerTest, AnEmptyMiddleEntryLeavesThatButtonOutOfUse) {
  Start(3);
  EXPECT_EQ(http.Count(kTowerA), 1);
  EXPECT_EQ(http.Count(kTowerB), 1) << "every tower is fetched at start";
  // The two semicolons in a row keep the empty entry's place: entry 1 is empty and the plan
  // address stays with button 2.
  http.Answer(kTowerA, "https://a.test/price;;https://a.test/plan");
  Frames(1);
  EXPECT_EQ(Button(0, 0).status, Status::Success);
  EXPECT_EQ(Button(0, 1).status, Status::NotUsing);
  EXPECT_EQ(Button(0, 2).status, Status::Success);
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(Button(0, j).objButton->Active()) << j;
  EXPECT_FLOAT_EQ(Alpha(0, 0), 1);
  EXPECT_FLOAT_EQ(Alpha(0, 1), 0.5f);
  EXPECT_FLOAT_EQ(Alpha(0, 2), 1);
  EXPECT_EQ(Press(0), "opened https://a.test/price");
  EXPECT_EQ(Press(1), "Server on maintenance, please try again later");
  EXPECT_EQ(Press(2), "opened https://a.test/plan");

  // 400 frames are 6.7 s, long enough for two retries at 3 s if the tower were still being asked.
  Frames(400);
  EXPECT_EQ(http.Count(kTowerA), 1) << "a tower that answered is not fetched again";
}

TEST_F(AccessLinkManagerTest, NetworkOffAtStartDimsTheButtonsUntilARetryWithinThreeSecondsFillsThem) {
  Start(2);
  http.Refuse(kTowerA);
  Frames(1);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(Button(0, j).status, Status::NoConnection);
    EXPECT_FLOAT_EQ(Alpha(0, j), 0.5f);
    EXPECT_EQ(Press(j), "Network error. please check your internet connection");
  }
  // 171 frames after the refusal are 2.85 s, still short of the retry; the next 10 bring it to
  // 3.02 s. Tower B's request stays open all along, so A's retry doesn't wait for it.
  Frames(170);
  EXPECT_EQ(http.Count(kTowerA), 1);
  Frames(10);
  ASSERT_EQ(http.OpenCount(kTowerA), 1) << "asked again after 3 s";
  http.Answer(kTowerA, "https://a.test/1;https://a.test/2");
  Frames(1);
  EXPECT_FLOAT_EQ(Alpha(0, 0), 1);
  EXPECT_FLOAT_EQ(Alpha(0, 1), 1);
  EXPECT_EQ(Press(1), "opened https://a.test/2");
}

// Only the tower on screen is refreshed by its fetch; the others when they are shown.
TEST_F(AccessLinkManagerTest, ATowerOffScreenIsRefreshedWhenItIsShown) {
  Start(1);
  http.Status(kTowerB, 503);
  Frames(1);
  // The failure is stored on the button even while its tower is off screen; only alpha and the
  // active flag wait until it is shown.
  EXPECT_EQ(Button(1, 0).status, Status::ServerMaintenance);
  EXPECT_FALSE(Button(1, 0).objButton->Active());
  links->UpdateButtonAccessLink(1);
  EXPECT_FALSE(Button(1, 0).objButton->Active()) << "tower 1 is not on screen";
  links->UpdateTargetNoList(1);
  links->UpdateButtonAccessLink(1);
  EXPECT_TRUE(Button(1, 0).objButton->Active());
  EXPECT_FLOAT_EQ(Alpha(1, 0), 0.5f);
  // Press gives just a button index, so 0 now means tower B's first button, whose state came from
  // the 503.
  EXPECT_EQ(Press(0), "Server on maintenance, please try again later");
}

TEST_F(AccessLinkManagerTest, NotUsingStaysForTheRunAndExtraButtonsGetIt) {
  Start(4, {"NotUsing"});
  http.Status(kTowerA, 500);
  Frames(1);
  EXPECT_EQ(Button(0, 0).status, Status::NotUsing) << "failures skip it";
  EXPECT_EQ(Button(0, 1).status, Status::ServerMaintenance);
  Frames(185);
  // Two entries for four buttons, matched by index: button 0 discards its entry instead of passing
  // it on, button 1 takes the second, and 2 and 3 are left without one.
  http.Answer(kTowerA, "https://a.test/0;https://a.test/1");
  Frames(1);
  EXPECT_EQ(Button(0, 0).status, Status::NotUsing) << "never given a link";
  EXPECT_EQ(Button(0, 0).ResultAccess, "");
  EXPECT_EQ(Button(0, 1).status, Status::Success);
  EXPECT_EQ(Button(0, 2).status, Status::NotUsing) << "no entry for it";
  EXPECT_EQ(Button(0, 3).status, Status::NotUsing);
  EXPECT_FLOAT_EQ(Alpha(0, 3), 0.5f);
  EXPECT_EQ(Press(0), "Server on maintenance, please try again later");
  EXPECT_EQ(Press(1), "opened https://a.test/1");
  EXPECT_EQ(Press(3), "Server on maintenance, please try again later");
}

}  // namespace
}  // namespace orv
