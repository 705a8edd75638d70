/*
 * Reads whole files and parses JSON text, reporting failure as false plus a message. The depth
 * limit works through a parser callback that throws a private type, caught in the same function.
 */
#include "engine/core/JsonText.h"

#include <fstream>
#include <sstream>

namespace df {
namespace {

struct TooDeep {};

// The library's messages start with "[json.exception.parse_error.101] parse error at line...":
// the bracketed id means nothing to whoever fixes the file.
std::string Trimmed(const std::string& what) {
  if (what.size() > 1 && what.front() == '[') {
    if (auto close = what.find("] "); close != std::string::npos) return what.substr(close + 2);
  }
  return what;
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& error, JsonTextOptions options) {
  const int maxDepth = options.maxDepth;
  auto limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    // Throwing ends the parse at the opening bracket; returning false would only discard that
    // value and go on parsing.
    if (depth > maxDepth && (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    out = Json::parse(text.begin(), text.end(), limit, true, options.allowComments);
    return true;
  } catch (const TooDeep&) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const Json::parse_error& e) {
    error = "malformed JSON: " + Trimmed(e.what());
  } catch (const Json::out_of_range& e) {
    // 406: a number beyond a double's range, such as 1e400.
    error = "number out of range: " + Trimmed(e.what());
  } catch (const Json::exception& e) {
    error = "unreadable JSON: " + Trimmed(e.what());
  }
  // A throw skips the assignment, so without this the caller's earlier value would remain in out.
  out = Json();
  return false;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::stringstream text;
  // An empty file inserts nothing, which sets failbit on text but not on in, so the result is true
  // with an empty string.
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  out = text.str();
  return true;
}

}  // namespace df
