#pragma once
// A content file that cannot be loaded. The message is one line naming the file, the
// object path and the field, so a broken level points at its own fault.
#include <stdexcept>
#include <string>

namespace df {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string objectPath, std::string field, std::string what)
      : std::runtime_error(Format(file, objectPath, field, what)),
        file(std::move(file)),
        objectPath(std::move(objectPath)),
        field(std::move(field)),
        detail(std::move(what)) {}

  std::string file, objectPath, field, detail;

 private:
  static std::string Format(const std::string& file, const std::string& path,
                            const std::string& field, const std::string& what) {
    std::string s = file.empty() ? "<content>" : file;
    if (!path.empty()) s += ": " + path;
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + what;
  }
};

}  // namespace df
