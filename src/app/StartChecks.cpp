/*
 * Looks up a template for each entry of the level order, then holds the chosen level against the
 * order's length, and returns the first problem found.
 */
#include "app/StartChecks.h"

#include "engine/core/Resources.h"
#include "game/core/GameConfig.h"

std::string CheckLaunch(const AppOptions& options, df::Resources& resources) {
  const std::string path = "Config/GameConfig";
  if (!resources.Exists("assets", path)) return {};  // content without levels (tools, checks)
  const auto config = resources.LoadAsset<GameConfig>(path);
  const std::vector<int>& order = config->levelOrder;
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string name = "Levels/Level" + std::to_string(order[i]);
    if (!resources.HasTemplate(name)) {
      // The field index counts from 0 and the level from 1, so entry 4 is level 5.
      return resources.DisplayName(resources.Resolve("assets", path)) + ": field 'levelOrder[" + std::to_string(i) +
             "]': level " + std::to_string(i + 1) + " names a missing template \"" + name + "\"";
    }
  }
  // Levels count from 1, so the order's size is itself the last valid level.
  if (options.level && *options.level > static_cast<int>(order.size())) {
    return "--level " + std::to_string(*options.level) + ": the level order has " + std::to_string(order.size()) +
           " levels";
  }
  return {};
}
