#pragma once
// Input events as JSON objects, one form for console requests and recording files:
//   {"type": "key_down", "key": "Space"}            key_down, key_up
//   {"type": "touch_began", "pointer": 0, "x": 640, "y": 200}
//                                                  touch_began, touch_moved, touch_ended,
//                                                  touch_canceled (pixels, origin bottom left)
//   {"type": "pad_added", "pad": 1}                 pad_added, pad_removed
//   {"type": "pad_button_down", "pad": 1, "button": "A"}   pad_button_down, pad_button_up
//   {"type": "pad_axis", "pad": 1, "axis": "LeftX", "value": 0.5}   (sticks report +y down)
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/InputEvent.h"

// False with a one-line reason when `j` is not an event of the form above.
bool InputEventFromJson(const nlohmann::ordered_json& j, df::InputEvent& out, std::string& error);
nlohmann::ordered_json InputEventToJson(const df::InputEvent& e);

// "A", "DpadUp"...; false for a name that is no pad button.
bool PadButtonFromName(const std::string& name, df::PadButton& out);
bool PadAxisFromName(const std::string& name, df::PadAxis& out);
