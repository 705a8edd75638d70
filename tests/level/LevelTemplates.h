/*
 * Turns a list of stage descriptions into the JSON text of a whole level, so a test only states
 * what matters to it. LevelJson names the stages, has StageJson build each one, and adds the
 * LevelManager component and a ground box. Objects refer to each other by path, so the names given
 * here must match the references written beside them. The tests also look objects up by these
 * names, so renaming one means changing both.
 */
#pragma once
// Small level templates written as data, one stage root per entry.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MathUtil.h"

namespace leveltest {

using Json = nlohmann::ordered_json;

// The defaults describe an empty stage: a trigger, a player start at the origin, and nobody to
// fight.
struct StageSpec {
  df::Vec3 playerPos{0.0f};
  bool dontUsePlayerPosition = false;
  // When false, only the stage's link to its trigger becomes null; the Trigger object itself is
  // still written.
  bool trigger = true;
  bool ammoSetup = false;
  // Written only when ammoSetup is true.
  float ammoMagazine = 0.0f;
  bool grenadePick = false;
  std::vector<Json> staticZombies;  // StaticZombie records
  // Zero leaves out the ZombieSpawns object altogether.
  int spawnZombies = 0;
};

inline Json Vec(const df::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

inline Json StageJson(const std::string& name, const StageSpec& s) {
  Json objects = {{"name", "Objects"}, {"children", Json::array()}};
  for (size_t i = 0; i < s.staticZombies.size(); ++i) {
    // The zombies stand one unit apart along x at z 5, so the third is at (2, 0, 5).
    objects["children"].push_back({{"name", "Zombie" + std::to_string(i)},
                                   {"position", Json::array({float(i), 0.0f, 5.0f})},
                                   {"components", Json::array({{{"component", "StaticZombieSetup"},
                                                                {"staticZombie", s.staticZombies[i]}}})}});
  }
  // However many zombies are asked for, they share the one spawn point P0.
  if (s.spawnZombies > 0) {
    objects["children"].push_back(
        {{"name", "ZombieSpawns"},
         {"components", Json::array({{{"component", "SpawnZombieSetup"}, {"zombieSpawnCount", s.spawnZombies}}})},
         {"children", Json::array({{{"name", "P0"}, {"position", Json::array({0, 0, 20})}}})}});
  }
  if (s.grenadePick) {
    objects["children"].push_back({{"name", "GrenadePick"}, {"components", Json::array({{{"component", "GrenadePick"}}})}});
  }
  Json children = Json::array();
  children.push_back({{"name", "PlayerStart"},
                      {"position", Vec(s.playerPos)},
                      {"components", Json::array({{{"component", "PlayerSetup"},
                                                   {"dontUsePlayerPosition", s.dontUsePlayerPosition}}})}});
  children.push_back({{"name", "Trigger"},
                      {"tag", "ST"},
                      {"children", Json::array({{{"name", "Last"}}, {{"name", "Next"}}})}});
  // This stores a copy, so the zombies, spawns and grenade pick-up had to be added to `objects`
  // before this line.
  children.push_back(objects);
  if (s.ammoSetup) {
    children.push_back({{"name", "Ammo"},
                        {"components", Json::array({{{"component", "AmmoSetup"}, {"ammoMagazine", s.ammoMagazine}}})},
                        {"children", Json::array({{{"name", "A0"}, {"position", Json::array({3, 0, 3})}}})}});
  }
  // The trigger and objects are named by their path from the level root, for example
  // Stage1/Trigger, hence the stage's own name in front.
  Json stage = {{"name", name},
                {"components",
                 Json::array({{{"component", "StageSetup"},
                               {"musicType", 0},
                               {"nextStageTrigger", s.trigger ? Json(name + "/Trigger") : Json(nullptr)},
                               {"stageObjects", name + "/Objects"}},
                              {{"component", "CameraSetup"},
                               {"camSetup", {{"camDamp", 4}, {"camHeight", 2}, {"camDistance", 5}}}}})},
                {"children", children}};
  return stage;
}

// "Levels/Level<n>" with the given stages; `atmosphere` and `weather` by name.
inline std::string LevelJson(const std::vector<StageSpec>& stages, const std::string& atmosphere = "Day",
                             const std::string& weather = "Beauty") {
  Json level = {{"name", "Level"}};
  Json stageNames = Json::array();
  Json children = Json::array();
  for (size_t i = 0; i < stages.size(); ++i) {
    const std::string name = "Stage" + std::to_string(i + 1);
    // The list order is the stage order: entry 0 here becomes levelStages[0].
    stageNames.push_back(name);
    children.push_back(StageJson(name, stages[i]));
  }
  level["components"] = Json::array({{{"component", "LevelManager"},
                                      {"atmosphere", atmosphere},
                                      {"weather", weather},
                                      {"playerStartMagazineCount", 2},
                                      {"levelStages", stageNames}}});
  // Every level stands on solid ground: its navigation mesh is built from it.
  children.push_back({{"name", "Ground"},
                      {"layer", "Collider"},
                      {"position", {0, -0.5, 0}},
                      {"components", Json::array({{{"component", "BoxCollider"}, {"size", {60, 1, 60}}}})}});
  // The ground was added last, which keeps children[0] the first stage. Its box is 1 high and
  // centred at y -0.5, so its top lies at y 0, where the characters stand.
  level["children"] = children;
  return level.dump(1);
}

}  // namespace leveltest
