/*
 * Converts the save record to and from JSON text.
 */
#include "game/core/GameDatas.h"

#include "engine/core/FieldsJson.h"
#include "engine/core/JsonText.h"

std::string GameDatas::ToJson() const {
  // Writes a single line without indentation; invalid UTF-8 is replaced, because the default
  // handler would throw and lose the save.
  return df::WriteRecord(*this).dump(-1, ' ', false, df::Json::error_handler_t::replace);
}

bool GameDatas::OverwriteFromJson(const std::string& text, std::vector<std::string>* notes, std::string* error) {
  df::Json j;
  std::string why;
  if (!df::ParseJsonText(text, j, why, {.allowComments = false})) {
    if (error) *error = why;
    return false;
  }
  // Text such as [1,2] parses but has no members.
  if (!j.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  df::OverwriteRecordLenient(*this, j, notes);
  return true;
}
