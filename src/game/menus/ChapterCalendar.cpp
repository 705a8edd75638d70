/*
 * Converts between dates and days of the year, with month lengths and leap years taken from
 * std::chrono. FromDayOfYear reads a table like the one DaysInMonths builds, so the leap day is
 * already settled there.
 */
#include "game/menus/ChapterCalendar.h"

#include <chrono>

namespace chapters {

bool IsLeapYear(int year) { return std::chrono::year(year).is_leap(); }

int DaysInMonth(int year, int month) {
  // A month outside 1..12 has length 0.
  if (month < 1 || month > 12) return 0;
  using namespace std::chrono;
  const year_month_day_last last{std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) / ::std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::vector<int> DaysInMonths(int year) {
  std::vector<int> days(12);
  for (int m = 1; m <= 12; ++m) days[static_cast<size_t>(m - 1)] = DaysInMonth(year, m);
  return days;
}

int DayOfYear(int year, int month, int day) {
  int total = day;
  // 1 March 2024 is 1 + 31 + 29 = 61.
  for (int m = 1; m < month; ++m) total += DaysInMonth(year, m);
  return total;
}

int Weekday(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days d{std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                   std::chrono::day(static_cast<unsigned>(day))};
  return static_cast<int>(weekday(d).c_encoding());
}

MonthDay FromDayOfYear(int dayOfYear, const std::vector<int>& daysInMount) {
  MonthDay out;
  int before = 0;
  for (size_t m = 0; m < daysInMount.size(); ++m) {
    // Day 60 with a 28-day February: the totals 31 and 59 fall short, March reaches 90, so the
    // result is month 3, day 60 - 59 = 1.
    if (before + daysInMount[m] >= dayOfYear) {
      out.mount = static_cast<int>(m) + 1;
      out.day = dayOfYear - before;
      // Zero or a negative day stops at the first month and becomes its day 1.
      if (out.day < 1) out.day = 1;
      return out;
    }
    before += daysInMount[m];
  }
  if (!daysInMount.empty()) {
    out.mount = static_cast<int>(daysInMount.size());
    out.day = daysInMount.back();
  }
  // An empty table gives the default, month 1 and day 1.
  return out;
}

}  // namespace chapters
