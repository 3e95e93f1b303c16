/*
 * Checks how quads are grouped into runs that can be drawn together without changing what ends up
 * on top. Each case describes quads in drawing order, Runs turns them into UiQuads, groups them
 * and writes the result as text to compare.
 */
#include "render/ui_runs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orv {
namespace {

// A quad from x0 to x1 and y0 to y1: 'r' a plain rectangle, 'g' a glyph, '1'/'2' a picture of
// texture 1 or 2.
struct Q {
  char kind;
  float x0, y0, x1, y1;
};

std::string Runs(const std::vector<Q>& layout) {
  // Shared by all calls, so quads of the same kind hold the same texture pointer.
  static const auto one = std::make_shared<Texture>(), two = std::make_shared<Texture>();
  std::vector<UiQuad> quads;
  for (const Q& q : layout)
    quads.push_back({.min = {q.x0, q.y0}, .max = {q.x1, q.y1}, .texture = q.kind == '1' ? one : q.kind == '2' ? two : nullptr,
                     .glyph = q.kind == 'g'});
  UiRuns runs;
  runs.Group(quads);
  // Each run as its quads' indices, runs in drawing order: "01|23".
  std::string out;
  for (size_t r = 0; r < runs.Runs().size(); ++r) {
    if (r) out += '|';
    // An index is written as one digit, so a layout may have at most ten quads.
    for (size_t i = 0; i < quads.size(); ++i)
      if (runs.RunOf(i) == r) out += char('0' + i);
  }
  return out;
}

TEST(UiRunsTest, QuadsShareRunsWhereNothingBetweenOverlapsThem) {
  struct Case {
    const char* name;
    std::vector<Q> quads;
    std::string runs;
  } cases[] = {
      {"labels on buttons", {{'r', 0, 0, 100, 50}, {'g', 10, 10, 90, 40}, {'r', 200, 0, 300, 50}, {'g', 210, 10, 290, 40}},
       "02|13"},
      {"a panel over text stays above it",
       {{'r', 0, 0, 100, 50}, {'g', 10, 10, 90, 40}, {'r', 50, 0, 150, 50}},
       "0|1|2"},
      {"a button between two labels far apart",
       {{'r', 0, 0, 100, 500}, {'g', 10, 10, 90, 40}, {'g', 10, 460, 90, 490}, {'r', 20, 200, 80, 250}, {'g', 30, 210, 70, 240}},
       "03|124"},
      {"touching is not overlapping", {{'r', 0, 0, 100, 50}, {'g', 0, 0, 100, 50}, {'r', 100, 0, 200, 50}}, "02|1"},
      {"pictures by texture", {{'1', 0, 0, 10, 10}, {'2', 20, 0, 30, 10}, {'1', 40, 0, 50, 10}}, "02|1"},
      {"a picture over another of a different texture",
       {{'1', 0, 0, 10, 10}, {'2', 5, 0, 15, 10}, {'1', 10, 0, 20, 10}},
       "0|1|2"},
      {"a flipped quad's bounds", {{'r', 0, 0, 100, 50}, {'g', 90, 40, 10, 10}, {'r', 50, 20, 60, 30}}, "0|1|2"},
  };
  // In the first case button 2 does not touch label 1, so it joins button 0, and label 3 joins
  // label 1: "02|13". In the second, panel 2 covers part of label 1 and has to start a third run.
  // The flipped glyph has its min above its max, yet still counts as covering 10 to 90 by 10 to
  // 40.
  for (const Case& c : cases) EXPECT_EQ(Runs(c.quads), c.runs) << c.name;
}

}  // namespace
}  // namespace orv
