#include "game/core/GameDatas.h"

std::string GameDatas::ToJson() const { return df::WriteRecord(*this).dump(); }

bool GameDatas::OverwriteFromJson(const std::string& text) {
  df::Json j;
  try {
    j = df::Json::parse(text);
  } catch (const df::Json::parse_error&) {
    return false;
  }
  if (!j.is_object()) return false;
  df::OverwriteRecordLenient(*this, j);
  return true;
}
