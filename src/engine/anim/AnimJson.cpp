/*
 * Turns JSON values into checked C++ values for the animation loaders. Each reader looks its field
 * up through Member, checks the kind and range, and writes its output only once both pass.
 * Failures go through JsonReader::Fail, which fills the caller's AnimError and returns false, so a
 * loader can chain reads with || and stop at the first error. ReadJsonFile supplies the parsed
 * document these reads start from.
 */
#include "engine/anim/AnimJson.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <limits>

#include "engine/core/JsonText.h"

namespace df {

bool ReadJsonFile(const std::string& path, Json& out, AnimError& err) {
  std::string text, error;
  // The || stops at the first failure, so text that could not be read is not parsed and `error`
  // describes the step that failed.
  if (!ReadTextFile(path, text, error) || !ParseJsonText(text, out, error)) {
    err = {path, "", error == "cannot be read" ? "cannot be opened" : error};
    return false;
  }
  return true;
}

bool JsonReader::Fail(const std::string& path, const std::string& message) {
  err = {file, path, message};
  return false;
}

namespace {
// Returns a pointer into `j`, valid only while that document lives unchanged. A value that is not
// an object gives null like an absent field, so reading "t" from a plain number reports "missing".
// A field set to JSON null does exist, so it fails the kind check even when it is optional.
const Json* Member(const Json& j, const char* field) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(field);
  return it == j.end() ? nullptr : &*it;
}

// A clip time or speed beyond float's range turns into infinity, and sampling or stepping
// through events at infinity never ends.
bool FiniteFloat(const Json& j) {
  if (!j.is_number()) return false;
  // Tested as a double before narrowing: 1e39 is finite here but lies above float's maximum of
  // about 3.4e38, so it is refused.
  const double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}
}  // namespace

bool JsonReader::String(const Json& j, const std::string& path, const char* field,
                        std::string& out, bool optional) {
  const Json* m = Member(j, field);
  // An absent optional field succeeds without reaching Fail, so both `err` and the caller's
  // default in `out` stay as they were. The other readers share this pattern.
  if (!m) return optional || Fail(Join(path, field), "missing");
  if (!m->is_string()) return Fail(Join(path, field), "must be a string");
  out = m->get<std::string>();
  return true;
}

bool JsonReader::Float(const Json& j, const std::string& path, const char* field, float& out,
                       bool optional) {
  const Json* m = Member(j, field);
  if (!m) return optional || Fail(Join(path, field), "missing");
  if (!m->is_number()) return Fail(Join(path, field), "must be a number");
  if (!FiniteFloat(*m)) return Fail(Join(path, field), "number out of range");
  out = m->get<float>();
  return true;
}

bool JsonReader::Int(const Json& j, const std::string& path, const char* field, int& out,
                     bool optional) {
  const Json* m = Member(j, field);
  if (!m) return optional || Fail(Join(path, field), "missing");
  if (!m->is_number_integer()) return Fail(Join(path, field), "must be an integer");
  // The parser stores non-negative integers as unsigned 64-bit and negative ones as signed, so
  // each is compared in its own type. Read as signed, a huge unsigned value could wrap to a
  // negative number and pass. For example 3000000000 is above 2147483647 and fails in the first
  // branch.
  if (m->is_number_unsigned() ? m->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : m->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                    m->get<std::int64_t>() > std::numeric_limits<int>::max())
    return Fail(Join(path, field), "number out of range");
  out = m->get<int>();
  return true;
}

bool JsonReader::Bool(const Json& j, const std::string& path, const char* field, bool& out,
                      bool optional) {
  const Json* m = Member(j, field);
  if (!m) return optional || Fail(Join(path, field), "missing");
  if (!m->is_boolean()) return Fail(Join(path, field), "must be true or false");
  out = m->get<bool>();
  return true;
}

bool JsonReader::Vec3(const Json& j, const std::string& path, const char* field,
                      glm::vec3& out, bool optional) {
  const Json* m = Member(j, field);
  if (!m) return optional || Fail(Join(path, field), "missing");
  // The size test comes first, so the elements are indexed only when all three exist.
  if (!m->is_array() || m->size() != 3 || !FiniteFloat((*m)[0]) || !FiniteFloat((*m)[1]) ||
      !FiniteFloat((*m)[2]))
    return Fail(Join(path, field), "must be an array of three numbers");
  out = {(*m)[0].get<float>(), (*m)[1].get<float>(), (*m)[2].get<float>()};
  return true;
}

bool JsonReader::Vec2(const Json& j, const std::string& path, const char* field,
                      glm::vec2& out, bool optional) {
  const Json* m = Member(j, field);
  if (!m) return optional || Fail(Join(path, field), "missing");
  if (!m->is_array() || m->size() != 2 || !FiniteFloat((*m)[0]) || !FiniteFloat((*m)[1]))
    return Fail(Join(path, field), "must be an array of two numbers");
  out = {(*m)[0].get<float>(), (*m)[1].get<float>()};
  return true;
}

const Json* JsonReader::Array(const Json& j, const std::string& path, const char* field,
                              bool optional) {
  const Json* m = Member(j, field);
  if (!m) {
    if (!optional) Fail(Join(path, field), "missing");
    return nullptr;
  }
  if (!m->is_array()) {
    Fail(Join(path, field), "must be an array");
    return nullptr;
  }
  return m;
}

const Json* JsonReader::Object(const Json& j, const std::string& path, const char* field,
                               bool optional) {
  const Json* m = Member(j, field);
  if (!m) {
    if (!optional) Fail(Join(path, field), "missing");
    return nullptr;
  }
  if (!m->is_object()) {
    Fail(Join(path, field), "must be an object");
    return nullptr;
  }
  return m;
}

// Success is the return value here, not the pointer. A caller can thus tell an absent array (true,
// null) from a value of the wrong kind (false, with `err` filled), which Array's null alone does
// not show.
bool JsonReader::OptArray(const Json& j, const std::string& path, const char* field,
                          const Json*& out) {
  out = nullptr;
  const Json* m = Member(j, field);
  if (!m) return true;
  if (!m->is_array()) return Fail(Join(path, field), "must be an array");
  out = m;
  return true;
}

}  // namespace df
