#pragma once
// Parsing JSON text from files the game did not write itself (content, saves): every error of
// the JSON library becomes a message, never an exception, and nesting is bounded so a hostile
// file cannot exhaust the stack of whatever walks the tree afterwards.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace df {

using Json = nlohmann::ordered_json;

// Far deeper than any file the game ships (about 20 levels), far shallower than the stack.
inline constexpr int kMaxJsonDepth = 256;

struct JsonTextOptions {
  bool allowComments = true;
  int maxDepth = kMaxJsonDepth;
};

// True with `out` filled, or false with `error` saying what is wrong ("malformed JSON: ...",
// "number out of range: ...", "nested deeper than 256 levels").
bool ParseJsonText(std::string_view text, Json& out, std::string& error, JsonTextOptions options = {});

// The whole file as text; false with `error` when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace df
