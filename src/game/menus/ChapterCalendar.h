#pragma once
// Calendar arithmetic of the chapter calendar: every day of the year is a level, so a
// progress day (day of the year, 1-based) is a month and a day of that month.
#include <vector>

namespace chapters {

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1..12
std::vector<int> DaysInMonths(int year);
int DayOfYear(int year, int month, int day);
int Weekday(int year, int month, int day);  // 0 = Sunday

struct MonthDay {
  int mount = 1;
  int day = 1;
};
// The month whose running total of days first reaches `dayOfYear`, and the day within it.
// A day beyond the year falls on the last day of December.
MonthDay FromDayOfYear(int dayOfYear, const std::vector<int>& daysInMount);

}  // namespace chapters
