/*
 * Computes the time as the moment last set plus the whole seconds of real time since then, and
 * parses such a moment from text. The sum is made in seconds and turned back into fields, so the
 * calendar carries it over midnight and month ends. ParseLocalDateTime() checks the ranges of the
 * fields; Set() takes them as they are.
 */
#include "backends/sim/sim_wall_clock.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/frame.h"

namespace orv {
namespace {

namespace chr = std::chrono;

chr::sys_seconds ToSeconds(const LocalDateTime& t) {
  chr::year_month_day date{chr::year(t.year), chr::month(unsigned(t.month)), chr::day(unsigned(t.day))};
  return chr::sys_days(date) + chr::hours(t.hour) + chr::minutes(t.minute) + chr::seconds(t.second);
}

LocalDateTime FromSeconds(chr::sys_seconds s) {
  auto days = chr::floor<chr::days>(s);
  chr::year_month_day date(days);
  chr::hh_mm_ss time(s - days);
  return {.year = int(date.year()),
          .month = int(unsigned(date.month())),
          .day = int(unsigned(date.day())),
          .hour = int(time.hours().count()),
          .minute = int(time.minutes().count()),
          .second = int(time.seconds().count())};
}

bool Digits(std::string_view text, size_t at, size_t count, int32_t* out) {
  if (at + count > text.size()) return false;
  // Checked by hand because from_chars would accept a leading minus.
  for (size_t i = at; i < at + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  const char* begin = text.data() + at;
  auto [end, ec] = std::from_chars(begin, begin + count, *out);
  return ec == std::errc() && end == begin + count;
}

}  // namespace

void SimWallClock::Set(LocalDateTime moment) {
  moment_ = moment;
  setAt_ = RealTime();
}

LocalDateTime SimWallClock::Now() const {
  // The small addend makes up for rounding just below a full second: 2.9999999999 counts as 3.
  auto elapsed = chr::seconds(int64_t(std::floor(RealTime() - setAt_ + 1e-9)));
  return FromSeconds(ToSeconds(moment_) + elapsed);
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
  LocalDateTime t;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  if (!Digits(text, 0, 4, &t.year) || !Digits(text, 5, 2, &t.month) || !Digits(text, 8, 2, &t.day) ||
      !Digits(text, 11, 2, &t.hour) || !Digits(text, 14, 2, &t.minute) || !Digits(text, 17, 2, &t.second))
    return std::nullopt;
  chr::year_month_day date{chr::year(t.year), chr::month(unsigned(t.month)), chr::day(unsigned(t.day))};
  // Digits() admits no sign, so upper bounds are enough for the time. ok() knows month lengths:
  // 2024-02-29 passes, 2023-02-29 does not.
  if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

}  // namespace orv
