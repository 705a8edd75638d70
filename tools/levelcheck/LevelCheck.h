#pragma once
// The level checker: loads every level template with the game's own types and reports the
// content faults the game itself does not guard (a stage missing its set-up, a handler name
// nothing answers, a spawn holder without points...). One finding is one line
// "file: object/path: message", so a broken level points at its own fault.
#include <filesystem>
#include <string>
#include <vector>

namespace levelcheck {

struct Finding {
  std::string rule;  // id of the rule that raised it
  std::string file;  // "data/templates/Levels/Level1.json"
  std::string path;  // "Level1/Stage1/NextStage"; empty for a whole-file finding
  std::string message;
  std::string Line() const;
};

struct Rule {
  const char* id;
  const char* what;
};

// Every rule the checker applies, in the order it applies them.
const std::vector<Rule>& Rules();

struct Options {
  std::filesystem::path dataDir;  // holds templates/Levels and assets/Config/GameConfig.json
  // Template paths under templates/ ("Levels/Level1"); empty: every file under Levels/.
  std::vector<std::string> templates;
  // Also load every other template and every scene (load faults only).
  bool everything = false;
  // When set, receives a line per level template: how many boxes its navigation mesh is
  // built from and their hash. Equal lines before and after a content change mean the
  // change left every mesh as it was.
  std::vector<std::string>* navGeometry = nullptr;
};

std::vector<Finding> Check(const Options& options);

// Component type names the game's registry knows, sorted.
std::vector<std::string> RegisteredTypes();

}  // namespace levelcheck
