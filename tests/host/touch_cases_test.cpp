// Touch reaches what is drawn: the headless app at a screen size taps a tour's "Go to" sign (a
// button on a world canvas) where a finger would, and a covered or turned-away sign is refused
// with what the finger met instead.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace orv::test {
namespace {

constexpr const char* kStart = "wait 1.2\nclick OpeningApp.Button\nframes 1\n";

struct TouchCase {
  std::string name;
  std::string options;  // screen size and platform
  std::string script;   // after the start
  int exitCode = 0;
  std::string output;   // a part of what the run prints
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

std::string SignOf(int tour) {
  return "VirtualTourManager.listVirtualTour[" + std::to_string(tour) + "].listRoom[0].moveRoom[0].btnMoveRoom";
}

std::string OpenTour(int tour) {
  return "call VirtualTourManager.ButtonSelectVirtualTour(" + std::to_string(tour) + ")\nwait 1\n";
}

// The first room is 0, so any move lands elsewhere.
constexpr const char* kMoved = "expect VirtualTourManager.targetNoRoom != 0\n";

std::vector<TouchCase> Cases() {
  std::vector<TouchCase> cases;
  for (int tour : {0, 1, 3, 5})
    for (const char* screen : {"540x960", "1080x1920", "1280x720"})
      cases.push_back({"Tour" + std::to_string(tour) + "At" + screen, std::string("--screen ") + screen,
                       OpenTour(tour) + "click " + SignOf(tour) + "\n" + kMoved});
  cases.push_back({"TapOnTheSignOfTour1", "--screen 1080x1920", OpenTour(1) + "tap 540 640\n" + kMoved});
  cases.push_back({"GyroView", "--screen 1080x1920 --platform android",
                   OpenTour(1) + "click VirtualTourManager.btnGyro\nexpect VirtualTourManager.VirtualTourMode == GyroMode\nclick " + SignOf(1) + "\n" +
                       kMoved + "expect VirtualTourManager.VirtualTourMode == GyroMode\n"});
  // In the viewer a tap takes what the reticle rests on: looking down at the sign, anywhere.
  cases.push_back({"VrView", "--screen 1080x1920 --platform android",
                   OpenTour(1) +
                       "click VirtualTourManager.btnVirtualEye\nwait 1\n"
                       "click VirtualTourManager.panelTutorialVirtualEye.child[0].child[3]\nwait 1\n"
                       "xr stereo on\nxr head 0 11\nframes 1\ntap 540 960\n" +
                       kMoved});
  cases.push_back({"VrViewLookingAway", "--screen 1080x1920 --platform android",
                   OpenTour(1) +
                       "click VirtualTourManager.btnVirtualEye\nwait 1\n"
                       "click VirtualTourManager.panelTutorialVirtualEye.child[0].child[3]\nwait 1\n"
                       "xr head 0 -30\nframes 1\nclick " + SignOf(1) + "\n",
                   2, "is not clickable: a finger at its centre (540, 960) touches VirtualTourSystem/TourInputCanvas/PanelInput"});
  cases.push_back({"CoveredByTheOpenTourList", "--screen 1080x1920",
                   OpenTour(0) + "click VirtualTourManager.btnLayoutMenuListVirtual\nwait 1\nclick " + SignOf(0) + "\n",
                   2, "touches Canvas/PanelVirtualTour/PanelLayoutVirtualTour/ListArea/ListVirtual/Items/TourButton"});
  cases.push_back({"TurnedAway", "--screen 1080x1920", OpenTour(0) + "drag 600 0 10\nclick " + SignOf(0) + "\n", 2,
                   SignOf(0) + " is not clickable: nothing of it is on the screen"});
  return cases;
}

class TouchCasesTest : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchCasesTest, AFingerReachesWhatIsDrawnThere) {
  const TouchCase& c = GetParam();
  TempFolder temp;
  std::ofstream(temp.Path() / "case.txt") << kStart << c.script;
  std::string command = "cd '" ORVANTA_SOURCE_DIR "' && '" ORVANTA_PROGRAM "' --headless " + c.options +
                        " --data-dir '" + (temp.Path() / "data").string() + "' --script '" +
                        (temp.Path() / "case.txt").string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = ::pclose(pipe);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode) << output;
  EXPECT_NE(output.find(c.output), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchCasesTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orv::test
