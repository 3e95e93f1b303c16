/*
 * Checks how the text of a fault becomes a kind and a status code, and how the server reports a
 * port that is already in use. No request is sent; servers are only started and asked for their
 * port, address and error.
 */
#include "backends/linux/content_server.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ContentServer, ParsesFaultNames) {
  struct Case {
    const char* text;
    std::optional<Fault::Kind> kind;
    int status;
  };
  const Case cases[] = {
      {"none", Fault::Kind::None, 0},
      {"drop", Fault::Kind::Drop, 0},
      {"slow", Fault::Kind::Slow, 0},
      {"stall", Fault::Kind::Stall, 0},
      {"404", Fault::Kind::Status, 404},
      {"599", Fault::Kind::Status, 599},
      {"200", {}, 0},
      {"600", {}, 0},
      {"50x", {}, 0},
      {"", {}, 0},
      {"Drop", {}, 0},
  };
  for (auto& c : cases) {
    auto fault = ParseFault(c.text);
    // Compared first, because reading an empty optional below would be undefined.
    ASSERT_EQ(fault.has_value(), c.kind.has_value()) << c.text;
    if (!fault) continue;
    EXPECT_EQ(fault->kind, *c.kind) << c.text;
    EXPECT_EQ(fault->status, c.status) << c.text;
  }
}

TEST(ContentServer, TakenPortIsReported) {
  ContentServer first({.root = "."});
  ASSERT_TRUE(first.Start()) << first.Error();
  // Uses the port the first server really got, so no fixed number can clash.
  ContentServer second({.root = ".", .port = first.Port()});
  EXPECT_FALSE(second.Start());
  EXPECT_NE(second.Error().find(std::to_string(first.Port())), std::string::npos) << second.Error();
  EXPECT_EQ(first.BaseAddress(), "http://127.0.0.1:" + std::to_string(first.Port()));
}

}  // namespace
}  // namespace orv
