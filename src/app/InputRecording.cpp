/*
 * Saves a run's input as JSON lines, reads such a file back, and plays its events into a new run.
 * The recorder writes a header on Open, one line per Add and an end line on Finish, and
 * ReadRecording expects the same order. Events pass through the InputEventJson converters both
 * ways. The reader refuses frames that go back, and ReplayInputSource leans on that: it walks the
 * list once with a single forward index.
 */
#include "app/InputRecording.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/InputEventJson.h"
#include "app/JsonDepth.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormat = 1;
// 1048576 bytes, the "1 MiB" of the error text, counted without the newline that getline removes.
constexpr size_t kMaxLine = 1u << 20;

// Takes its own copy because operator[] on a non-const object adds a null for a missing key. That
// null then fails the type test, so a missing "scene" or "clock" gets the same message as one of
// the wrong type.
bool ReadHeader(Json j, RecordingHeader& h, std::string& error) {
  if (!j.is_object() || !j["dayfallRecording"].is_number_integer() || j["dayfallRecording"].get<int>() != kFormat) {
    error = "not a dayfall recording (version " + std::to_string(kFormat) + ")";
    return false;
  }
  const Json& seed = j["seed"];
  const Json& size = j["size"];
  if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0)) {
    error = "\"seed\" must be a whole number";
    return false;
  }
  h.seed = seed.get<std::uint64_t>();
  // A missing level and a null one mean the same, no level chosen; Open writes the null.
  if (j.contains("level") && !j["level"].is_null()) {
    if (!j["level"].is_number_integer() || j["level"].get<int>() < 1 || j["level"].get<int>() > 366) {
      error = "\"level\" must be a day number 1..366";
      return false;
    }
    h.level = j["level"].get<int>();
  }
  if (!j["scene"].is_string()) {
    error = "\"scene\" must be a scene name";
    return false;
  }
  h.scene = j["scene"].get<std::string>();
  if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
      size[0].get<int>() < 64 || size[1].get<int>() < 64 || size[0].get<int>() > 16384 || size[1].get<int>() > 16384) {
    error = "\"size\" must be [width, height] in pixels";
    return false;
  }
  h.width = size[0].get<int>();
  h.height = size[1].get<int>();
  // Optional: a missing value, or one that is not a boolean, reads as false without an error.
  h.autoplay = j["autoplay"].is_boolean() && j["autoplay"].get<bool>();
  if (!j["clock"].is_string() || !df::LocalDateTime::ParseCompact(j["clock"].get<std::string>(), h.clock)) {
    error = "\"clock\" must be a yyyyMMddHHmmss time";
    return false;
  }
  if (j.contains("prefs")) {
    if (!j["prefs"].is_object()) {
      error = "\"prefs\" must be an object";
      return false;
    }
    for (auto it = j["prefs"].begin(); it != j["prefs"].end(); ++it) {
      const Json& v = it.value();
      // Integers must be tested first, since is_number accepts them as well; the other way round,
      // an int preference would come back as a float.
      if (v.is_number_integer()) h.otherPrefs.emplace_back(it.key(), v.get<int>());
      else if (v.is_number()) h.otherPrefs.emplace_back(it.key(), v.get<float>());
      else if (v.is_string()) h.otherPrefs.emplace_back(it.key(), v.get<std::string>());
      else {
        error = "preference \"" + it.key() + "\" must be a number or a string";
        return false;
      }
    }
  }
  if (j["saveRecord"].is_string()) h.saveRecord = j["saveRecord"].get<std::string>();
  else if (!j["saveRecord"].is_null()) {
    error = "\"saveRecord\" must be the save record's text or null";
    return false;
  }
  return true;
}

}  // namespace

// A file without an end line still succeeds and leaves `endFrame` empty, which is how the
// recording of a crashed run reads. After a failure past the opening, `out` holds whatever was
// read up to the bad line.
bool ReadRecording(const std::filesystem::path& file, Recording& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  out = Recording{};
  std::string line;
  int number = 0;
  std::int64_t lastFrame = 0;
  // Captures `number` by reference, so the message names the line being read at the time of the
  // call. It returns false so that callers can report and leave in one statement.
  auto fail = [&](const std::string& why) {
    error = file.string() + " line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > kMaxLine) return fail("line longer than 1 MiB");
    if (line.empty()) continue;
    if (!JsonNestingWithin(line, kMaxJsonDepth)) return fail("nested deeper than 64 levels");
    Json j;
    try {
      j = Json::parse(line);
    } catch (const nlohmann::json::exception&) {
      return fail("malformed JSON");
    }
    try {
      if (number == 1) {
        std::string why;
        if (!ReadHeader(j, out.header, why)) return fail(why);
        continue;
      }
      // Nothing but blank lines may follow the end line; a second end line is refused here too.
      if (out.endFrame) return fail("events after the end line");
      if (!j.is_object()) return fail("expected an object");
      if (j.contains("end")) {
        if (!j["end"].is_number_integer() || j["end"].get<std::int64_t>() < lastFrame) return fail("bad end frame");
        out.endFrame = j["end"].get<std::int64_t>();
        out.endHash = j["hash"].is_string() ? j["hash"].get<std::string>() : "";
        continue;
      }
      // Frames may repeat but not drop: 10, 10, 12 is accepted, 10, 9 is not. As `lastFrame`
      // starts at 0, a negative first frame fails as well.
      if (!j["f"].is_number_integer() || j["f"].get<std::int64_t>() < lastFrame) return fail("frames must not go back");
      RecordedEvent r;
      r.frame = lastFrame = j["f"].get<std::int64_t>();
      std::string why;
      if (!InputEventFromJson(j["e"], r.event, why)) return fail(why);
      out.events.push_back(r);
    } catch (const nlohmann::json::exception& e) {
      return fail(e.what());
    }
  }
  if (number == 0) return fail("empty file");
  return true;
}

// Closes a recording that did not reach Finish; its file then has no end line.
InputRecorder::~InputRecorder() {
  if (_file) std::fclose(_file);
}

// Mode "w" empties a file that already exists at this path.
bool InputRecorder::Open(const std::filesystem::path& file, const RecordingHeader& h, std::string& error) {
  _file = std::fopen(file.c_str(), "w");
  if (!_file) {
    error = "cannot write the recording " + file.string();
    return false;
  }
  Json j = Json::object();
  j["dayfallRecording"] = kFormat;
  j["seed"] = h.seed;
  j["level"] = h.level ? Json(*h.level) : Json(nullptr);
  j["scene"] = h.scene;
  j["size"] = {h.width, h.height};
  j["autoplay"] = h.autoplay;
  j["clock"] = h.clock.Compact();
  j["saveRecord"] = h.saveRecord ? Json(*h.saveRecord) : Json(nullptr);
  Json prefs = Json::object();
  // Each value keeps its own JSON type: an int is written as 3 and a float as 3.0, so ReadHeader
  // restores the same kind.
  for (const auto& [key, value] : h.otherPrefs) std::visit([&](const auto& v) { prefs[key] = v; }, value);
  j["prefs"] = prefs;
  // dump() without an indent gives a single line and escapes newlines inside strings, which keeps
  // one object to one line.
  WriteLine(j.dump());
  return true;
}

void InputRecorder::Add(std::int64_t frame, const df::InputEvent& e) {
  Json j = {{"f", frame}, {"e", InputEventToJson(e)}};
  WriteLine(j.dump());
}

void InputRecorder::Finish(std::int64_t frames, const std::string& hash) {
  WriteLine(Json({{"end", frames}, {"hash", hash}}).dump());
  std::fclose(_file);
  // Keeps the destructor from closing the file a second time and makes any later Add do nothing.
  _file = nullptr;
}

// Does nothing without an open file. The flush hands each line to the system at once, so it
// outlives a crash of the process.
void InputRecorder::WriteLine(const std::string& line) {
  if (!_file) return;
  std::fputs(line.c_str(), _file);
  std::fputc('\n', _file);
  std::fflush(_file);
}

// Feeds everything that is due, not just exact matches: if the first poll comes at frame 7, events
// of frames 5, 6 and 7 all go in, in recorded order.
void ReplayInputSource::Poll(df::Input& input) {
  const std::int64_t frame = _engine.time.frameCount;
  while (_next < _events.size() && _events[_next].frame <= frame) input.Feed(_events[_next++].event);
}
