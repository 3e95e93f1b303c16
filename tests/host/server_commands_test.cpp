/*
 * Drives a local content server through script commands and checks, with an HTTP client, what a
 * client then receives. Each test serves a temporary folder with one small banner file. Stops and
 * faults last from one script to the next, because the server outlives the runner made for each
 * run.
 */
#include "host/server_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backends/linux/http_curl.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class ServerCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = tempFolder.Path();
    fs::create_directories(dir / "OrvantaSelu");
    // The unnamed stream closes at the end of this statement, so the file is written out before
    // the server starts.
    std::ofstream(dir / "OrvantaSelu/banner.php") << "a.png;b.jpg";
    server = std::make_unique<ContentServer>(ServeOptions{.root = dir.string()});
    ASSERT_TRUE(server->Start()) << server->Error();
  }
  void TearDown() override {
    server.reset();
  }

  // A null target stands for an app whose content server is not its own, and the commands must
  // then refuse.
  int Run(const std::string& script, ContentServer* target) {
    out.str("");
    script::ScriptRunner runner({.frame = [] { return std::string(); }, .out = &out});
    AddServerCommands(runner, target);
    return runner.Run(script, "server.txt");
  }

  // The outcome a client sees for the banner list right now.
  std::pair<RequestOutcome, int> Fetch() {
    WebRequest request = http.Get(server->BaseAddress() + "/OrvantaSelu/banner.php");
    // Ten seconds is well past the client's stall limit of 2, so a dead connection should end as a
    // failure before this loop gives up.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.Done() && std::chrono::steady_clock::now() < end) {
      http.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {request.Outcome(), request.StatusCode()};
  }

  test::TempFolder tempFolder;
  fs::path dir;
  std::unique_ptr<ContentServer> server;
  CurlHttpClient http{{.stallSeconds = 2}};
  std::ostringstream out;
};

TEST_F(ServerCommandsTest, CommandsBreakAndMendWhatClientsSee) {
  struct Step {
    std::string script;
    RequestOutcome outcome;
    int status;
  };
  // The order matters: none lifts the drop before it, and start undoes stop. A dropped answer
  // still shows 200, as the status came before the break, while a stopped server gives 0.
  const Step steps[] = {
      {"server fault /OrvantaSelu/banner.php 503", RequestOutcome::ServerFailure, 503},
      {"server fault /OrvantaSelu/banner.php drop", RequestOutcome::NetworkFailure, 200},
      {"server fault /OrvantaSelu/banner.php none", RequestOutcome::Success, 200},
      {"server stop", RequestOutcome::NetworkFailure, 0},
      {"server start", RequestOutcome::Success, 200},
  };
  // Kept from before the stop, to show that a restart comes back on the same port.
  int port = server->Port();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.script);
    ASSERT_EQ(Run(step.script, server.get()), 0) << out.str();
    EXPECT_EQ(Fetch(), std::make_pair(step.outcome, step.status));
  }
  EXPECT_EQ(server->Port(), port);
}

TEST_F(ServerCommandsTest, MistakesAndAnOutsideServerAreScriptErrors) {
  struct Case {
    std::string script;
    ContentServer* target;
    std::string message;
  };
  const Case cases[] = {
      {"server restart", server.get(), "usage: server stop"},
      {"server stop now", server.get(), "usage: server stop"},
      {"server fault OrvantaSelu/banner.php 503", server.get(), "starts with /"},
      {"server fault /OrvantaSelu/banner.php 200", server.get(), "not 200"},
      {"server stop", nullptr, "outside content server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Run(c.script, c.target), 2);
    EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
  }
  // The refused commands must have had no effect: "server stop now" did not stop it, and no fault
  // was set.
  EXPECT_TRUE(server->Running());
  EXPECT_EQ(Fetch().first, RequestOutcome::Success);
}

}  // namespace
}  // namespace orv
