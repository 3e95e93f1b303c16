// The availability list the sales office publishes (OrvantaSelu/SitePlan/availability.csv): a
// spreadsheet's CSV with the header row unit,status,price and one row a unit, quoted fields, LF
// or CRLF line ends, UTF-8 with or without a byte-order mark. Read with libcsv.
//
// A row that names an unknown unit, gives a status other than available, reserved or sold, or a
// price that is not a whole number of rupiah is left out and named with its line; the other rows
// still count. A list that does not parse as a whole (no such header, a broken quote, too large)
// gives no rows at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"

namespace orv {

// AskSalesGallery: no list has told this unit's status yet.
ORV_ENUM(StatusUnit, AskSalesGallery, Available, Reserved, Sold)

struct AvailabilityRow {
  std::string unit;
  StatusUnit status = StatusUnit::AskSalesGallery;
  double price = 0;  // whole rupiah; 0 when the row leaves the price empty
  int line = 0;
};

struct AvailabilityList {
  bool readable = false;            // the header was found and the whole text parsed
  std::vector<AvailabilityRow> rows;
  std::vector<std::string> faults;  // "line 4: ...", one for each row left out, or why nothing was read
};

inline constexpr size_t kMaxAvailabilityBytes = size_t(512) << 10;
inline constexpr size_t kMaxAvailabilityRows = 20000;

AvailabilityList ReadAvailability(std::string_view text, const std::function<bool(std::string_view)>& knownUnit);

// The kept copy of what the lists said, in the same format, rows in the order given.
std::string WriteAvailability(const std::vector<AvailabilityRow>& rows);

std::string_view StatusWord(StatusUnit status);

}  // namespace orv
