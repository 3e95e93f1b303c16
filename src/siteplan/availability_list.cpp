/*
 * Pushes the list's text through libcsv, whose callbacks collect fields in a Reading and hand each
 * finished row to Reading::Row, which keeps it or records a fault. The Reading is the state shared
 * between the callbacks and ReadAvailability, which advances its line counter between calls. A bad
 * row costs only itself, while a bad header or broken quoting empties the result.
 * WriteAvailability produces the same three columns from rows.
 */
#include "siteplan/availability_list.h"

#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace orv {
namespace {

constexpr size_t kMaxField = 64;

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which bytes above 0x7F can be
  // where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What a server sent, shortened and with control characters shown as "?", for a log line.
std::string Shown(std::string_view text) {
  std::string out(text.substr(0, 40));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text.size() > 40 ? out + "..." : out;
}

// Ignores case. On an unknown word it returns false and leaves status as it was.
bool ParseStatus(std::string_view word, StatusUnit& status) {
  const std::string w = Lower(word);
  if (w == "available") status = StatusUnit::Available;
  else if (w == "reserved") status = StatusUnit::Reserved;
  else if (w == "sold") status = StatusUnit::Sold;
  else return false;
  return true;
}

// Whole rupiah, as a spreadsheet may write them: "1250000000", "1.250.000.000", "1,250,000,000",
// "Rp 1.250.000.000". Groups after a separator have three digits; no fractions.
bool ParsePrice(std::string_view text, double& price) {
  // Takes off "Rp" in either case, then one dot, then spaces, so "Rp. 1.250.000" goes on as
  // "1.250.000".
  if (text.size() >= 2 && Lower(text.substr(0, 2)) == "rp") {
    text.remove_prefix(2);
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
  double value = 0;
  int digits = 0, group = -1;  // digits since the last separator; -1 before the first one
  char separator = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      value = value * 10 + (c - '0');
      ++digits;
      if (group >= 0) ++group;
      // Fifteen digits at most, which a double still holds exactly.
      if (digits > 15) return false;
    } else if (c == '.' || c == ',') {
      // In "1.250.000" the first dot finds group at -1 and the second finds it at 3, so both pass.
      // "1.25.000" fails at its second dot with group 2, and "1,250.000" fails because the
      // separator changes.
      if ((separator && c != separator) || group == 0 || (group > 0 && group != 3)) return false;
      separator = c;
      group = 0;
    } else {
      return false;
    }
  }
  // No separator follows the last group, so it is checked here: "1250.50" ends with group 2 and is
  // refused instead of being read as 125050.
  if (group >= 0 && group != 3) return false;
  price = value;
  // Zero is refused, because a price of 0 in a row stands for an empty field.
  return value > 0;
}

struct Reading {
  const std::function<bool(std::string_view)>* known;
  AvailabilityList list;
  std::vector<std::string> fields;
  bool longField = false;
  int line = 1;          // the line being fed
  int rowStart = 1;      // the line the row being read began on
  bool headerSeen = false;
  bool tooMany = false;

  void Fault(const std::string& why) { list.faults.push_back("line " + std::to_string(line) + ": " + why); }

  void Row() {
    // Fields and longField are taken and reset before any return, so a rejected row leaves nothing
    // behind for the next one.
    std::vector<std::string> f = std::move(fields);
    fields.clear();
    const bool tooLong = longField;
    longField = false;
    // A row of empty fields, such as ",,", is skipped without a fault, even ahead of the header.
    if (std::all_of(f.begin(), f.end(), [](const std::string& s) { return s.empty(); })) return;
    if (!headerSeen) {
      headerSeen = true;
      // The byte-order mark arrives as part of the first field and would make "unit" fail the
      // comparison.
      if (!f.empty() && f[0].rfind("\xEF\xBB\xBF", 0) == 0) f[0].erase(0, 3);
      if (f.size() != 3 || Lower(f[0]) != "unit" || Lower(f[1]) != "status" || Lower(f[2]) != "price") {
        Fault("the header is not unit,status,price");
        list.readable = false;
        tooMany = true;  // nothing more is read
      }
      return;
    }
    // Counts accepted rows only; rows left out for a fault do not use up the limit.
    if (list.rows.size() >= kMaxAvailabilityRows) {
      if (!tooMany) Fault("more than " + std::to_string(kMaxAvailabilityRows) + " rows; the rest are left out");
      tooMany = true;
      return;
    }
    if (tooLong) return Fault("a field longer than " + std::to_string(kMaxField) + " bytes");
    if (f.size() != 3) return Fault(std::to_string(f.size()) + " fields instead of unit,status,price");
    AvailabilityRow row{f[0], StatusUnit::AskSalesGallery, 0, line};
    if (!(*known)(row.unit)) return Fault("unknown unit \"" + Shown(row.unit) + "\"");
    if (!ParseStatus(f[1], row.status)) return Fault(row.unit + ": unknown status \"" + Shown(f[1]) + "\"");
    if (!f[2].empty() && !ParsePrice(f[2], row.price)) return Fault(row.unit + ": bad price \"" + Shown(f[2]) + "\"");
    list.rows.push_back(std::move(row));
  }
};

void OnField(void* data, size_t size, void* reading) {
  auto& r = *static_cast<Reading*>(reading);
  // The field is cut but still stored, so the row keeps its field count; longField then makes Row
  // reject it.
  if (size > kMaxField) {
    r.longField = true;
    size = kMaxField;
  }
  r.fields.emplace_back(static_cast<const char*>(data), size);
}

void OnRow(int, void* reading) {
  auto& r = *static_cast<Reading*>(reading);
  if (!r.tooMany || !r.headerSeen) r.Row();
  r.rowStart = r.line + 1;
}

}  // namespace

std::string_view StatusWord(StatusUnit status) {
  switch (status) {
    case StatusUnit::Available: return "available";
    case StatusUnit::Reserved: return "reserved";
    case StatusUnit::Sold: return "sold";
    case StatusUnit::AskSalesGallery: break;
  }
  // ParseStatus does not accept an empty word, so a row written without a status is left out when
  // read back.
  return "";
}

AvailabilityList ReadAvailability(std::string_view text, const std::function<bool(std::string_view)>& knownUnit) {
  Reading r{&knownUnit, {}, {}, false, 1, 1, false, false};
  if (text.size() > kMaxAvailabilityBytes) {
    r.Fault("the list has " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxAvailabilityBytes));
    return std::move(r.list);
  }
  csv_parser parser;
  // Strict mode makes misplaced quotes an error, and CSV_STRICT_FINI makes csv_fini fail on a
  // quote still open at the end.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    r.Fault("cannot start reading");
    return std::move(r.list);
  }
  r.list.readable = true;
  // Fed a line at a time, so that each row is named by the line it ends on.
  size_t at = 0;
  bool broken = false;
  while (at < text.size() && !broken) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    // csv_parse returns the number of bytes it handled; fewer than it was given means a parse
    // error.
    if (csv_parse(&parser, text.data() + at, end - at, OnField, OnRow, &r) != end - at) broken = true;
    else if (text[end - 1] == '\n')
      ++r.line;
    at = end;
  }
  if (broken) {
    r.Fault("the list does not parse (" + std::string(csv_strerror(csv_error(&parser))) + ")");
  } else if (csv_fini(&parser, OnField, OnRow, &r) != 0) {
    broken = true;
    r.line = r.rowStart;
    r.Fault("a quote is not closed");
  }
  csv_free(&parser);
  if (broken) r.list.readable = false;
  if (!r.headerSeen) {
    r.Fault("the list is empty");
    r.list.readable = false;
  }
  // Rows accepted before the text broke are dropped too, so a caller does not get half a list.
  if (!r.list.readable) r.list.rows.clear();
  // The list is a member of a local, which a plain return would copy; hence the explicit move.
  return std::move(r.list);
}

std::string WriteAvailability(const std::vector<AvailabilityRow>& rows) {
  std::string out = "unit,status,price\n";
  for (const AvailabilityRow& row : rows) {
    char price[32];
    std::snprintf(price, sizeof price, "%.0f", row.price);
    out += row.unit + "," + std::string(StatusWord(row.status)) + "," + (row.price > 0 ? price : "") + "\n";
  }
  return out;
}

}  // namespace orv
