/*
 * Keeps the reminder schedule in memory and mirrors it to a JSON file. The constructor loads the
 * file, moves reminders already due into a separate list and registers the object with the engine
 * as service and system. Changes from then on only set a flag, and WriteIfChanged does the writing
 * when a frame ends or the object is destroyed. Reading is all or nothing: the helpers throw on
 * the first bad value, and ReadNotificationSchedule turns that into an error text with an empty
 * schedule.
 */
#include "engine/platform/DesktopNotifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace df {
namespace {

using Json = nlohmann::ordered_json;

// The reference points into `j`, so it is good only while `j` lives; callers copy it at once. The
// contains test must come first, because indexing a const object with a missing key is undefined.
const std::string& RequireString(const Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a string");
  return j[key].get_ref<const std::string&>();
}

// Accepts 0 to 1,000,000,000. The upper limit also keeps `identifier + 1` in FromJson from
// overflowing an int.
int RequireInt(const Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_number_integer()) {
    throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
  }
  const auto v = j[key].get<std::int64_t>();
  if (v < 0 || v > 1'000'000'000) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return static_cast<int>(v);
}

NotificationSchedule FromJson(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  NotificationSchedule s;
  // Identifiers handed out start at 1, so a stored 0 is raised.
  s.nextIdentifier = std::max(1, RequireInt(j, "nextIdentifier"));
  // Channels may be missing from the file, whereas the notifications list below is required.
  if (j.contains("channels")) {
    if (!j["channels"].is_array()) throw std::runtime_error("\"channels\" is not a list");
    for (const Json& c : j["channels"]) {
      if (!c.is_object()) throw std::runtime_error("a channel is not an object");
      NotificationChannel ch{RequireString(c, "id"), RequireString(c, "name"), RequireString(c, "description")};
      const int importance = RequireInt(c, "importance");
      // RequireInt has already refused negative values, so the upper bound is enough to make the
      // cast valid.
      if (importance > static_cast<int>(NotificationImportance::High)) throw std::runtime_error("bad importance");
      ch.importance = static_cast<NotificationImportance>(importance);
      s.channels.push_back(std::move(ch));
    }
  }
  if (!j.contains("notifications") || !j["notifications"].is_array()) {
    throw std::runtime_error("\"notifications\" is not a list");
  }
  for (const Json& n : j["notifications"]) {
    if (!n.is_object()) throw std::runtime_error("a notification is not an object");
    ScheduledNotification sn;
    sn.identifier = RequireInt(n, "identifier");
    sn.notification.channelId = RequireString(n, "id");
    sn.notification.title = RequireString(n, "title");
    sn.notification.text = RequireString(n, "text");
    sn.notification.smallIcon = RequireString(n, "smallIcon");
    sn.notification.largeIcon = RequireString(n, "largeIcon");
    if (!ParseDueTime(RequireString(n, "due"), sn.notification.fireTime)) {
      throw std::runtime_error("\"due\" is not a date and time");
    }
    // Keeps new identifiers clear of loaded ones: if the file says 3 but holds a notification
    // numbered 7, the next one is 8.
    s.nextIdentifier = std::max(s.nextIdentifier, sn.identifier + 1);
    s.scheduled.push_back(std::move(sn));
  }
  return s;
}

// The keys and value types must match what FromJson demands, or the next start rejects the whole
// file. The ordered JSON type writes keys in the order they are set here.
Json ToJson(const NotificationSchedule& s) {
  Json j;
  j["nextIdentifier"] = s.nextIdentifier;
  j["channels"] = Json::array();
  for (const NotificationChannel& c : s.channels) {
    j["channels"].push_back({{"id", c.id},
                             {"name", c.name},
                             {"description", c.description},
                             {"importance", static_cast<int>(c.importance)}});
  }
  j["notifications"] = Json::array();
  for (const ScheduledNotification& n : s.scheduled) {
    j["notifications"].push_back({{"identifier", n.identifier},
                                  {"id", n.notification.channelId},
                                  {"title", n.notification.title},
                                  {"text", n.notification.text},
                                  {"smallIcon", n.notification.smallIcon},
                                  {"largeIcon", n.notification.largeIcon},
                                  {"due", FormatDueTime(n.notification.fireTime)}});
  }
  return j;
}

// Compact gives zero-padded digits from year down to second, so for four-digit years text order is
// time order. A reminder set for exactly `now` counts as due.
bool Due(const LocalDateTime& fire, const LocalDateTime& now) { return fire.Compact() <= now.Compact(); }

}  // namespace

std::string FormatDueTime(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

// Checks length and separators, then strips everything but digits: "2038-01-05T09:30:00" becomes
// "20380105093000". A stray letter leaves fewer than 14 digits, which ParseCompact refuses.
bool ParseDueTime(const std::string& text, LocalDateTime& out) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  std::string compact;
  for (char c : text) {
    if (c >= '0' && c <= '9') compact += c;
  }
  return LocalDateTime::ParseCompact(compact, out);
}

ScheduleReadResult ReadNotificationSchedule(const std::filesystem::path& file) {
  ScheduleReadResult r;
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined is treated like a missing
  // file.
  if (!std::filesystem::exists(file, ec)) return r;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    r.error = "cannot be opened";
    return r;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    // An empty file fails here too, since empty text is not valid JSON, and so is reported as an
    // error rather than as an empty schedule.
    r.schedule = FromJson(Json::parse(text.str()));
  } catch (const std::exception& e) {
    r.schedule = {};
    r.error = e.what();
  }
  return r;
}

std::string DescribeSchedule(const NotificationSchedule& schedule) {
  std::vector<ScheduledNotification> sorted = schedule.scheduled;
  // Sorts a copy, so the schedule keeps its own order. Entries with equal times stay in that
  // order, and seconds count although they are not printed.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.notification.fireTime.Compact() < b.notification.fireTime.Compact();
  });
  if (sorted.empty()) return "no reminders scheduled\n";
  std::string out;
  for (const ScheduledNotification& n : sorted) {
    const LocalDateTime& t = n.notification.fireTime;
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    out += when;
    out += "  " + n.notification.channelId + "  " + n.notification.title + " - " + n.notification.text + "\n";
  }
  return out;
}

DesktopNotifications::DesktopNotifications(Engine& engine, const std::filesystem::path& saveDir,
                                           const LocalDateTime& now, ServiceLog log)
    : _engine(engine), _log(log ? std::move(log) : ServiceLog(Log)) {
  if (!saveDir.empty()) {
    _file = saveDir / "notifications.json";
    ScheduleReadResult read = ReadNotificationSchedule(_file);
    if (!read.error.empty()) {
      // Keep the broken file for whoever wants to look at it; reminders start over.
      std::filesystem::path aside = _file;
      aside += ".unreadable";
      std::error_code ec;
      std::filesystem::rename(_file, aside, ec);
      // Held back until the first BeginFrame instead of being logged during construction.
      _pendingLines.emplace_back(LogLevel::Warn, "the reminder schedule " + _file.string() + " could not be read (" + read.error +
                              "); it was kept as " + aside.string() + " and reminders start over");
    }
    _schedule = std::move(read.schedule);
    auto& list = _schedule.scheduled;
    for (const ScheduledNotification& n : list) {
      // Copied out before the erase below, which uses the same test and the same `now`, so each
      // entry ends up in exactly one of the two lists.
      if (Due(n.notification.fireTime, now)) _missed.push_back(n);
    }
    if (!_missed.empty()) {
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const ScheduledNotification& n) { return Due(n.notification.fireTime, now); }),
                 list.end());
      Save();
      // Written at once rather than at the end of the frame, so that a run cut short early does
      // not find the same reminders due again.
      WriteIfChanged();
    }
    for (const ScheduledNotification& n : _missed) {
      _pendingLines.emplace_back(LogLevel::Info, "reminder (" + FormatDueTime(n.notification.fireTime) + "): " + n.notification.title +
                              " " + n.notification.text);
    }
  }
  _engine.SetService<LocalNotifications>(this);
  _engine.AddSystem(*this);
}

DesktopNotifications::~DesktopNotifications() {
  // Changes made since the last EndFrame would otherwise be lost.
  WriteIfChanged();
  _engine.RemoveSystem(*this);
  // Clears the service only if it is still this object, so a replacement registered meanwhile
  // stays in place.
  if (_engine.GetService<LocalNotifications>() == this) _engine.SetService<LocalNotifications>(nullptr);
}

void DesktopNotifications::BeginFrame() {
  for (const auto& [level, line] : _pendingLines) _log(level, line);
  _pendingLines.clear();
}

std::vector<ScheduledNotification> DesktopNotifications::TakeMissed() {
  std::vector<ScheduledNotification> out;
  // The swap empties the member, so a second call returns nothing and no reminder is handed over
  // twice.
  out.swap(_missed);
  return out;
}

// A known id is overwritten in place and keeps its position; a new one is appended.
void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
  for (NotificationChannel& c : _schedule.channels) {
    if (c.id == channel.id) {
      c = channel;
      Save();
      return;
    }
  }
  _schedule.channels.push_back(channel);
  Save();
}

// The replacement gets a fresh identifier. If 4 is waiting on a channel and the counter stands at
// 5, sending there again drops 4 and returns 5; cancelling 4 afterwards does nothing.
int DesktopNotifications::SendNotification(const LocalNotification& notification) {
  auto& list = _schedule.scheduled;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const ScheduledNotification& n) {
                              return n.notification.channelId == notification.channelId;
                            }),
             list.end());
  const int identifier = _schedule.nextIdentifier++;
  list.push_back({identifier, notification});
  Save();
  return identifier;
}

void DesktopNotifications::CancelNotification(int identifier) {
  auto& list = _schedule.scheduled;
  const auto before = list.size();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const ScheduledNotification& n) { return n.identifier == identifier; }),
             list.end());
  // An unknown identifier removes nothing and so causes no write.
  if (list.size() != before) Save();
}

// Only marks the schedule as changed; WriteIfChanged does the disk work, so many changes in one
// frame cost one write.
void DesktopNotifications::Save() { _changed = true; }

void DesktopNotifications::WriteIfChanged() {
  if (!_changed || _file.empty()) return;
  // Cleared before the attempt, so a failed write is not repeated every frame but waits for the
  // next change.
  _changed = false;
  // Temporary file, then rename: an interrupted write leaves the old schedule whole.
  std::filesystem::path temp = _file;
  temp += ".tmp";
  bool ok = false;
  {
    // The enclosing block closes the stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) {
      out << ToJson(_schedule).dump(1) << '\n';
      // Pushes buffered data out now, so that a full disk, for example, shows in the stream state
      // read on the next line.
      out.flush();
      ok = static_cast<bool>(out);
    }
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, _file, ec);
  if (!ok || ec) {
    // Removes the partial file. Reusing `ec` keeps a failure here from throwing, and its value is
    // not read again.
    std::filesystem::remove(temp, ec);
    // Warns once per object, so a folder that stays unwritable does not fill the log.
    if (!_saveFailureReported) {
      _saveFailureReported = true;
      _log(LogLevel::Warn, "the reminder schedule could not be written to " + _file.string());
    }
  }
}

}  // namespace df
