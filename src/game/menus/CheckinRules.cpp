/*
 * Judges check-in moments by parsing compact date strings and comparing them with a time the
 * caller passes in. MidnightAfter writes the same form that WindowAt and Countdown read.
 */
#include "game/menus/CheckinRules.h"

#include <cstdio>
#include <ctime>

namespace checkin {

Window WindowAt(int checkinDay, const std::string& start, const std::string& end, const df::LocalDateTime& now,
                bool* unreadable) {
  if (unreadable) *unreadable = false;
  // Returns before parsing, so on day 0 unreadable moments are not reported.
  if (checkinDay == 0) return Window::Claimable;
  df::LocalDateTime s, e;
  if (!df::LocalDateTime::ParseCompact(start, s) || !df::LocalDateTime::ParseCompact(end, e)) {
    if (unreadable) *unreadable = true;
    return Window::Broken;
  }
  const std::time_t t = now.ToTimeT();
  if (s.ToTimeT() < t && t < e.ToTimeT()) return Window::Claimable;
  if (t < s.ToTimeT()) return Window::Waiting;
  return Window::Broken;
}

std::string Countdown(const df::LocalDateTime& now, const std::string& start) {
  df::LocalDateTime s;
  long long left = 0;
  if (df::LocalDateTime::ParseCompact(start, s)) left = static_cast<long long>(s.ToTimeT() - now.ToTimeT());
  // A start already past, like one that cannot be read, shows as 00:00.
  if (left < 0) left = 0;
  const long long hours = left / 3600;
  // 27900 seconds give 7 hours and 2700 / 60 = 45 minutes; leftover seconds are dropped.
  const long long minutes = (left % 3600) / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", hours, minutes);
  return buf;
}

std::string MidnightAfter(const df::LocalDateTime& now, int days) {
  df::LocalDateTime d = now;
  // May pass the month's end: 31 January plus 1 is day 32, read back as 1 February.
  d.day += days;
  d.hour = d.minute = d.second = 0;
  // mktime carries the day over into the next month or year.
  return df::LocalDateTime::FromTimeT(d.ToTimeT()).Compact();
}

}  // namespace checkin
