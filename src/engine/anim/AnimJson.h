#pragma once
// Strict JSON reading for animation content: every accessor names the file, the object
// path and the field when something is missing or of the wrong kind.
#include <string>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include "engine/anim/AnimError.h"

namespace df {

using Json = nlohmann::ordered_json;

// Reads a file with comments allowed. Fails with the parser's message on malformed text.
bool ReadJsonFile(const std::string& path, Json& out, AnimError& err);

struct JsonReader {
  const std::string& file;
  AnimError& err;

  bool Fail(const std::string& path, const std::string& message);
  static std::string Join(const std::string& path, const std::string& field) {
    return path.empty() ? field : path + "." + field;
  }

  // `optional` accessors leave `out` untouched when the field is absent.
  bool String(const Json& j, const std::string& path, const char* field, std::string& out,
              bool optional = false);
  bool Float(const Json& j, const std::string& path, const char* field, float& out,
             bool optional = false);
  bool Int(const Json& j, const std::string& path, const char* field, int& out,
           bool optional = false);
  bool Bool(const Json& j, const std::string& path, const char* field, bool& out,
            bool optional = false);
  bool Vec3(const Json& j, const std::string& path, const char* field, glm::vec3& out,
            bool optional = false);
  bool Vec2(const Json& j, const std::string& path, const char* field, glm::vec2& out,
            bool optional = false);
  // nullptr (with err set) when absent and not optional, or not an array / object.
  const Json* Array(const Json& j, const std::string& path, const char* field,
                    bool optional = false);
  const Json* Object(const Json& j, const std::string& path, const char* field,
                     bool optional = false);
  // Optional array: true with `out` null when absent.
  bool OptArray(const Json& j, const std::string& path, const char* field, const Json*& out);
};

}  // namespace df
