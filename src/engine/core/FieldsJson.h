#pragma once
// Fields as JSON values, for the units that build or look into them; headers that only
// declare fields take Fields.h, which knows JSON by its declarations alone.
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace df {

template <class T> Json WriteRecord(const T& record) {
  Json out;
  WriteRecord(record, out);
  return out;
}

}  // namespace df
