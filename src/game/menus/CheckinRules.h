#pragma once
// The daily check-in's clock rules, apart from its widgets: when the next gift may be
// claimed, what its cell counts down, and the window a claim opens for the next day. All
// moments are the device's local time.
#include <string>

#include "engine/platform/Application.h"

namespace checkin {

enum class Window {
  Claimable,  // the next day can be claimed now
  Waiting,    // its window has not opened yet
  Broken,     // the window was missed: the streak starts again at day 1
};

// `checkinDay` 0 is always claimable. Otherwise the stored moments decide: claimable strictly
// inside (start, end), waiting before start, broken at or after end (and at start itself).
// Moments that do not read as 14 digits of a real date set `unreadable` and count as broken.
Window WindowAt(int checkinDay, const std::string& start, const std::string& end, const df::LocalDateTime& now,
                bool* unreadable = nullptr);

// Time left until `start` as hours:minutes, each at least two digits ("07:45", "31:05").
std::string Countdown(const df::LocalDateTime& now, const std::string& start);

// Midnight at the start of the day `days` after `now`'s day, "yyyyMMddHHmmss".
std::string MidnightAfter(const df::LocalDateTime& now, int days);

}  // namespace checkin
