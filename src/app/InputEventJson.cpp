/*
 * Converts input events to and from JSON objects, with one set of name tables serving both
 * directions. Reading looks up the type first, then checks the fields which that type needs
 * through small helpers that stop at the first problem and leave a one-line reason. The event is
 * built in a local and copied to the caller's object at the very end, so a refused event leaves
 * that object as it was. Writing goes by the same types and checks nothing.
 */
#include "app/InputEventJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;
using Type = df::InputEvent::Type;

// Searched by name when reading and by type when writing, so the order of rows is free. A type
// without a row would be written with no "type" field and could not be read back.
constexpr std::array<std::pair<Type, std::string_view>, 11> kTypeNames{{
    {Type::KeyDown, "key_down"},
    {Type::KeyUp, "key_up"},
    {Type::PointerDown, "touch_began"},
    {Type::PointerMove, "touch_moved"},
    {Type::PointerUp, "touch_ended"},
    {Type::PointerCancel, "touch_canceled"},
    {Type::PadAdded, "pad_added"},
    {Type::PadRemoved, "pad_removed"},
    {Type::PadButtonDown, "pad_button_down"},
    {Type::PadButtonUp, "pad_button_up"},
    {Type::PadAxisMotion, "pad_axis"},
}};

// The position is the value: indexes are cast to and from df::PadButton, so the order must follow
// that enum. "DpadUp" stands at index 11 and so means button value 11.
constexpr std::array<std::string_view, df::kPadButtonCount> kButtonNames{
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
// Tied to df::PadAxis by position in the same way; "TriggerLeft" is axis value 4.
constexpr std::array<std::string_view, df::kPadAxisCount> kAxisNames{"LeftX",  "LeftY",       "RightX",
                                                                     "RightY", "TriggerLeft", "TriggerRight"};

bool Number(const Json& j, const char* key, double& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = it->get<double>();
  return true;
}

// A missing key is a success that yields `fallback`, so a touch without "pointer" belongs to
// pointer 0. A key that is there must hold an integer: 2.0 is refused, because JSON text with a
// decimal point is stored as floating point.
bool WholeNumber(const Json& j, const char* key, std::int64_t fallback, std::int64_t& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) {
    out = fallback;
    return true;
  }
  if (!it->is_number_integer()) {
    error = std::string("\"") + key + "\" must be a whole number";
    return false;
  }
  out = it->get<std::int64_t>();
  return true;
}

bool Name(const Json& j, const char* key, std::string& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) {
    error = std::string("\"") + key + "\" must be a name";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

// The match is exact, case included, and `out` keeps its value when nothing matches.
bool PadButtonFromName(const std::string& name, df::PadButton& out) {
  for (size_t i = 0; i < kButtonNames.size(); ++i) {
    if (kButtonNames[i] == name) {
      out = static_cast<df::PadButton>(i);
      return true;
    }
  }
  return false;
}

bool PadAxisFromName(const std::string& name, df::PadAxis& out) {
  for (size_t i = 0; i < kAxisNames.size(); ++i) {
    if (kAxisNames[i] == name) {
      out = static_cast<df::PadAxis>(i);
      return true;
    }
  }
  return false;
}

bool InputEventFromJson(const Json& j, df::InputEvent& out, std::string& error) {
  if (!j.is_object()) {
    error = "an input event must be an object";
    return false;
  }
  std::string typeName;
  if (!Name(j, "type", typeName, error)) return false;
  const auto* entry = std::find_if(kTypeNames.begin(), kTypeNames.end(), [&](const auto& p) { return p.second == typeName; });
  if (entry == kTypeNames.end()) {
    error = "unknown input event type \"" + typeName + "\"";
    return false;
  }
  df::InputEvent e;
  e.type = entry->first;
  std::string name;
  std::int64_t whole = 0;
  double x = 0, y = 0;
  switch (e.type) {
    case Type::KeyDown:
    case Type::KeyUp:
      if (!Name(j, "key", name, error)) return false;
      e.key = df::KeyFromName(name);
      // Key::None is taken as the lookup's answer for an unknown name, so no event that is read
      // can carry it.
      if (e.key == df::Key::None) {
        error = "unknown key \"" + name + "\"";
        return false;
      }
      break;
    case Type::PointerDown:
    case Type::PointerMove:
    case Type::PointerUp:
    case Type::PointerCancel:
      if (!WholeNumber(j, "pointer", 0, e.pointer, error) || !Number(j, "x", x, error) || !Number(j, "y", y, error)) {
        return false;
      }
      e.position = {static_cast<float>(x), static_cast<float>(y)};
      break;
    case Type::PadAdded:
    case Type::PadRemoved:
    case Type::PadButtonDown:
    case Type::PadButtonUp:
    case Type::PadAxisMotion:
      if (!WholeNumber(j, "pad", 0, whole, error)) return false;
      // Tested while still 64 bits wide. Narrowed first, 4294967296 would turn into pad 0 and
      // pass.
      if (whole < 0 || whole > 1'000'000) {
        error = "\"pad\" must be 0..1000000";
        return false;
      }
      e.pad = static_cast<int>(whole);
      if (e.type == Type::PadButtonDown || e.type == Type::PadButtonUp) {
        if (!Name(j, "button", name, error)) return false;
        if (!PadButtonFromName(name, e.button)) {
          error = "unknown pad button \"" + name + "\"";
          return false;
        }
      } else if (e.type == Type::PadAxisMotion) {
        if (!Name(j, "axis", name, error)) return false;
        if (!PadAxisFromName(name, e.axis)) {
          error = "unknown pad axis \"" + name + "\"";
          return false;
        }
        if (!Number(j, "value", x, error)) return false;
        if (x < -1.0 || x > 1.0) {
          error = "\"value\" must be -1..1";
          return false;
        }
        e.value = static_cast<float>(x);
      }
      break;
  }
  out = e;
  return true;
}

// The button and axis values index the name tables directly, so they must be real enum values
// below the table sizes.
Json InputEventToJson(const df::InputEvent& e) {
  Json j = Json::object();
  // The type goes in first because ordered_json keeps insertion order, which puts "type" at the
  // front of each written line.
  for (const auto& [type, name] : kTypeNames) {
    if (type == e.type) j["type"] = name;
  }
  switch (e.type) {
    case Type::KeyDown:
    case Type::KeyUp: j["key"] = df::KeyName(e.key); break;
    case Type::PointerDown:
    case Type::PointerMove:
    case Type::PointerUp:
    case Type::PointerCancel:
      j["pointer"] = e.pointer;
      j["x"] = e.position.x;
      j["y"] = e.position.y;
      break;
    case Type::PadButtonDown:
    case Type::PadButtonUp:
      j["pad"] = e.pad;
      j["button"] = kButtonNames[static_cast<size_t>(e.button)];
      break;
    case Type::PadAxisMotion:
      j["pad"] = e.pad;
      j["axis"] = kAxisNames[static_cast<size_t>(e.axis)];
      j["value"] = e.value;
      break;
    // PadAdded and PadRemoved end up here, having nothing but the pad to tell. A new event type
    // would land here too until it gets its own case.
    default: j["pad"] = e.pad; break;
  }
  return j;
}
