// A second, independent working of the planner's loan rules for the tests: whole rupiah in 128-bit
// integers, rates in hundredths of a percent, the annuity factor in long double. It shares no code
// with the planner.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace orv::reference {

__extension__ typedef __int128 Int;

struct Tier {
  int months;
  int rateHundredths;  // 375 is 3.75 % a year
};

struct Extra {
  int month;
  Int amount;
  bool yearly;
};

struct Terms {
  bool annuity = true;
  Int principal = 0;
  int months = 0;
  std::vector<Tier> tiers;
  std::vector<Extra> extras;
  bool reduceTerm = true;
};

struct Row {
  Int before, principal, interest, instalment, extra, after;
};

// a / b to the nearest whole number, an exact half to the even one; b > 0, a >= 0.
inline Int DivideRound(Int a, Int b) {
  Int q = a / b, r = a % b;
  // Comparing twice the remainder keeps the tie exact: 5 / 2 stays at 2, 7 / 2 goes to 4.
  if (2 * r > b || (2 * r == b && (q & 1))) ++q;
  return q;
}

inline Int NearestWhole(long double x) {
  long double f = std::floor(x);
  long double rest = x - f;
  Int whole = static_cast<Int>(f);
  if (rest > 0.5L || (rest == 0.5L && (whole & 1))) ++whole;
  return whole;
}

// The last tier takes every month after the others and its own length is not read. With 36, 24 and
// 180, month 36 is in tier 0 and month 61 in tier 2.
inline int TierOf(const Terms& t, int month) {
  int end = 0;
  for (size_t i = 0; i + 1 < t.tiers.size(); ++i) {
    end += t.tiers[i].months;
    if (month <= end) return static_cast<int>(i);
  }
  return static_cast<int>(t.tiers.size()) - 1;
}

inline Int Annuity(Int balance, int rateHundredths, int months) {
  // Without interest the formula below would be 0 / 0.
  if (rateHundredths == 0) return DivideRound(balance, months);
  // Hundredths of a percent a year to a monthly fraction: 375 gives 0.003125.
  long double r = rateHundredths / 120000.0L;
  return NearestWhole(static_cast<long double>(balance) * r / (1.0L - std::pow(1.0L + r, -static_cast<long double>(months))));
}

inline int MonthsToRepay(Int balance, int rateHundredths, Int instalment) {
  long double b = static_cast<long double>(balance), p = static_cast<long double>(instalment);
  long double r = rateHundredths / 120000.0L;
  if (r == 0) return static_cast<int>(std::ceil(b / p));
  // The annuity formula solved for the months; the instalment must exceed a month's interest for
  // the logarithm to exist. The small amount taken off keeps a rounding error just above a whole
  // number from adding a month.
  return static_cast<int>(std::ceil(-std::log(1.0L - b * r / p) / std::log1p(r) - 1e-9L));
}

inline std::vector<Row> Schedule(const Terms& t) {
  std::vector<Row> rows;
  Int balance = t.principal, payment = 0, part = 0;
  int last = t.months, tier = -1;
  bool again = true;
  for (int m = 1; m <= last && balance > 0; ++m) {
    int k = TierOf(t, m);
    int rate = t.tiers[k].rateHundredths;
    // Worked out again at a new rate or after an extra that lowers the instalment, over the months
    // left including this one.
    if (t.annuity && (again || k != tier)) payment = Annuity(balance, rate, last - m + 1);
    if (!t.annuity && again) part = DivideRound(balance, last - m + 1);
    tier = k;
    again = false;
    Row row{};
    row.before = balance;
    row.interest = DivideRound(balance * rate, 120000);
    row.principal = t.annuity ? payment - row.interest : part;
    if (row.principal < 0) row.principal = 0;
    // The last month takes the whole balance, with what rounding left over.
    if (m == last || row.principal > balance) row.principal = balance;
    row.instalment = row.principal + row.interest;
    balance -= row.principal;
    Int due = 0;
    for (const Extra& e : t.extras)
      if (e.month == m || (e.yearly && m > e.month && (m - e.month) % 12 == 0)) due += e.amount;
    row.extra = due < balance ? due : balance;
    balance -= row.extra;
    if (row.extra > 0) {
      if (!t.reduceTerm) {
        again = true;
      } else if (balance > 0) {
        // The effective scheme repays an equal part each month, so its count is balance / part,
        // hence the rate of 0.
        int needed = t.annuity ? MonthsToRepay(balance, rate, payment) : MonthsToRepay(balance, 0, part);
        int end = m + needed;
        // At least one more month, as a balance remains, and no later than the end already set.
        last = end < m + 1 ? m + 1 : (end > last ? last : end);
      }
    }
    row.after = balance;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace orv::reference
