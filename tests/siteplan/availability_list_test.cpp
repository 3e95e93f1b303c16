/*
 * Feeds ReadAvailability small CSV texts and compares the rows it takes and the faults it reports,
 * then checks that rows written by WriteAvailability read back. Known stands in for the unit
 * lookup, so no site plan is needed. A fault in one row leaves the other rows in place, while a
 * wrong header, a quoting error, an empty text or an oversized one makes the whole list
 * unreadable.
 */
#include "siteplan/availability_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// Judges by shape alone: "A-01-01" passes with seven characters and the prefix, "Z-01-01" fails on
// the prefix.
bool Known(std::string_view unit) { return unit.size() == 7 && unit.substr(0, 2) == "A-"; }

struct Case {
  const char* name;
  std::string text;
  bool readable;
  // An empty price shows as 0, so "A-01-02,sold," is expected as "A-01-02 sold 0".
  std::vector<std::string> rows;    // "unit status price" of the rows taken
  std::vector<std::string> faults;  // the start of each fault
};

// Stops at the first row that passes the limit, at most 23 bytes over it; the rows are well
// formed, so only the size can be refused.
std::string Huge() {
  std::string text = "unit,status,price\n";
  while (text.size() <= kMaxAvailabilityBytes) text += "A-01-01,sold,650000000\n";
  return text;
}

TEST(AvailabilityList, ReadsWhatASpreadsheetSaves) {
  const Case cases[] = {
      {"good", "unit,status,price\nA-01-01,available,650000000\nA-01-02,sold,\n", true,
       {"A-01-01 available 650000000", "A-01-02 sold 0"}, {}},
      {"crlf and bom", "\xEF\xBB\xBFUnit,Status,Price\r\nA-01-01,Reserved,650000000\r\n\r\n", true,
       {"A-01-01 reserved 650000000"}, {}},
      {"quoted commas", "\"unit\",\"status\",\"price\"\n\"A-02-01\",\"available\",\"1,250,000,000\"\nA-02-02, sold ,\"Rp 1.300.000.000\"", true,
       {"A-02-01 available 1250000000", "A-02-02 sold 1300000000"}, {}},
      {"unknown unit", "unit,status,price\nZ-01-01,sold,1\nA-01-01,sold,1\n", true, {"A-01-01 sold 1"},
       {"line 2: unknown unit \"Z-01-01\""}},
      {"bad status", "unit,status,price\nA-01-01,booked,1\nA-01-02,available,1\n", true, {"A-01-02 available 1"},
       {"line 2: A-01-01: unknown status \"booked\""}},
      {"bad price", "unit,status,price\nA-01-01,sold,12.5\nA-01-02,sold,-3\nA-01-03,sold,1.2.3\nA-01-04,sold,7\n", true,
       {"A-01-04 sold 7"},
       {"line 2: A-01-01: bad price \"12.5\"", "line 3: A-01-02: bad price", "line 4: A-01-03: bad price"}},
      {"wrong field count", "unit,status,price\nA-01-01,sold\n", true, {}, {"line 2: 2 fields"}},
      {"wrong header", "code,state\nA-01-01,sold\n", false, {}, {"line 1: the header is not unit,status,price"}},
      {"broken quote", "unit,status,price\nA-01-01,\"sold,1\nA-01-02,sold,1\n", false, {}, {"line 2: a quote is not closed"}},
      {"stray quote", "unit,status,price\nA-01-01,so\"ld,1\n", false, {}, {"line 2: the list does not parse"}},
      {"huge", Huge(), false, {}, {"line 1: the list has"}},
      {"empty", "", false, {}, {"line 1: the list is empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AvailabilityList list = ReadAvailability(c.text, Known);
    EXPECT_EQ(list.readable, c.readable);
    std::vector<std::string> rows;
    for (const AvailabilityRow& r : list.rows)
      rows.push_back(r.unit + " " + std::string(StatusWord(r.status)) + " " + std::to_string(int64_t(r.price)));
    EXPECT_EQ(rows, c.rows);
    // Must stop the test on a mismatch, since the loop below indexes both vectors by the expected
    // count.
    ASSERT_EQ(list.faults.size(), c.faults.size());
    // Searching backwards from position 0 can match only there, so the result is 0 exactly when
    // the fault begins with the expected text.
    for (size_t i = 0; i < c.faults.size(); ++i) EXPECT_EQ(list.faults[i].rfind(c.faults[i], 0), 0u) << list.faults[i];
  }
}

TEST(AvailabilityList, KeptCopyReadsBack) {
  std::vector<AvailabilityRow> rows{{"A-01-01", StatusUnit::Sold, 650000000, 2}, {"A-01-02", StatusUnit::Available, 0, 3}};
  AvailabilityList back = ReadAvailability(WriteAvailability(rows), Known);
  ASSERT_TRUE(back.readable);
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(back.rows[0].status, StatusUnit::Sold);
  EXPECT_EQ(back.rows[0].price, 650000000);
  EXPECT_EQ(back.rows[1].price, 0);
}

}  // namespace
}  // namespace orv
