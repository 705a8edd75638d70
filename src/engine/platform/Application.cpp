/*
 * Converts local times between calendar fields, compact digit strings and time_t, and carries out
 * the small requests a game makes of its platform. Parsing goes through ToTimeT and FromTimeT, so
 * a parsed time comes out normalised. Links and shared texts are recorded first and reach SDL only
 * when the run is not headless.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <locale.h>
#include <time.h>
#include <cstdio>

#include "dayfall/Revision.h"
#include "engine/core/Engine.h"

#ifndef DAYFALL_VERSION
#define DAYFALL_VERSION "0.0.0"
#endif

namespace df {

std::string LocalDateTime::Compact() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
  return buf;
}

// Leaves `out` untouched on failure. Only ranges are checked, not the length of the month:
// "20230230120000" passes and is normalised to 2 March 2023, 12:00.
bool LocalDateTime::ParseCompact(const std::string& text, LocalDateTime& out) {
  if (text.size() != 14) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // Cannot throw: the checks above leave only digits, at most four at a time.
  auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  LocalDateTime t;
  t.year = num(0, 4);
  t.month = num(4, 2);
  t.day = num(6, 2);
  t.hour = num(8, 2);
  t.minute = num(10, 2);
  t.second = num(12, 2);
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60) {
    return false;
  }
  out = FromTimeT(t.ToTimeT());  // normalises and fills the weekday
  return true;
}

std::time_t LocalDateTime::ToTimeT() const {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

LocalDateTime LocalDateTime::FromTimeT(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.weekday = tm.tm_wday;
  return d;
}

void Application::SetTargetFrameRate(int fps) { _engine.targetFrameRate = fps; }
int Application::targetFrameRate() const { return _engine.targetFrameRate; }
void Application::Quit() { _engine.Quit(); }
std::string Application::version() { return DAYFALL_VERSION; }
std::string Application::revision() { return DAYFALL_REVISION; }

void Application::OpenURL(const std::string& url) {
  // Recorded before the check below, so openedUrls also holds addresses that are never opened.
  _opened.push_back(url);
  // Only web addresses leave the game; anything else could start a local program.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!headless && web) SDL_OpenURL(url.c_str());
}

void Application::Share(const std::string& subject, const std::string& text) {
  const std::string shared = subject.empty() ? text : subject + " - " + text;
  _shared.push_back(shared);
  if (!headless) SDL_SetClipboardText(shared.c_str());
}

LocalDateTime Application::Now() const {
  // A pinned time comes back exactly as given, with no normalising and no weekday worked out.
  return _pinned ? _pinnedTime : LocalDateTime::FromTimeT(std::time(nullptr));
}

std::string Application::MonthName(int month) {
  if (month < 1 || month > 12) return {};
  std::tm tm{};
  tm.tm_mon = month - 1;
  tm.tm_mday = 1;
  tm.tm_year = 138;
  char buf[64];
  // A separate locale object leaves the process-wide locale alone; it has to be freed below.
  const locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  // If no locale could be made, strftime uses the process's current one. A name that does not fit
  // gives n = 0, hence an empty string.
  size_t n = loc ? strftime_l(buf, sizeof buf, "%B", &tm, loc) : std::strftime(buf, sizeof buf, "%B", &tm);
  if (loc) freelocale(loc);
  return std::string(buf, n);
}

std::string Application::WeekdayName(int weekday) {
  if (weekday < 0 || weekday > 6) return {};
  std::tm tm{};
  tm.tm_wday = weekday;
  char buf[64];
  const locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  size_t n = loc ? strftime_l(buf, sizeof buf, "%A", &tm, loc) : std::strftime(buf, sizeof buf, "%A", &tm);
  if (loc) freelocale(loc);
  return std::string(buf, n);
}

}  // namespace df
