/*
 * Defines the integer values that saves and data rely on, along with their spelled names.
 * DF_ENUM_NAMES ties a list of names to each type, and the two helpers at the end turn a value
 * into its name. Renumbering a value changes the meaning of data already stored.
 */
#pragma once
// Enumerations shared across the game. Values are stored and compared as these integers;
// data files may also spell them by name.
#include "engine/core/Fields.h"

enum class WpTypeName {
  Pistol1 = 0, Pistol2 = 1, Beretta = 2, Revolver = 3, Uzi1 = 4, Uzi2 = 5, Infantry0 = 6,
  Infantry1 = 7, Infantry2 = 8, Infantry3 = 9, Infantry4 = 10, Infantry5 = 11, Hybrid1 = 12,
  Hybrid2 = 13, Shotgun1 = 14, Shotgun2 = 15, Rifle1 = 16, Rifle2 = 17, CrossBow = 18,
  HuntingKnife = 19, Axe = 20, Bat = 21, Katana = 22
};
// One more than the last value: Katana is 22, so the count is 23. It has to grow with the
// enumeration.
inline constexpr int kWpTypeNameCount = 23;

enum class EnemySkinType { Looter = 0, Hazmat = 1, Soldier = 2, Expert = 3 };
enum class Atmosphere { Day = 0, Cloudy = 1, Night = 2, Winter = 3 };
enum class Weather { Beauty = 0, Rain = 1, RainAndThunder = 2, Snow = 3 };
enum class SpawnEnemyType { none = 0, enemy = 1, zombie = 2, noSpawn = 3 };
enum class SceneNames { Menu = 0, Weapons = 1, Level = 2 };
enum class TargetBodyPart { Body = 0, Head = 1, LUpArm = 2, LLowArm = 3, RUpArm = 4, RLowArm = 5, none = 6 };
enum class ZombieBehaviour { random = 0, walking = 1, running = 2 };

// Names are looked up by position, so each list must follow the order of the values, without gaps.
DF_ENUM_NAMES(WpTypeName, "Pistol1", "Pistol2", "Beretta", "Revolver", "Uzi1", "Uzi2", "Infantry0",
              "Infantry1", "Infantry2", "Infantry3", "Infantry4", "Infantry5", "Hybrid1", "Hybrid2",
              "Shotgun1", "Shotgun2", "Rifle1", "Rifle2", "CrossBow", "HuntingKnife", "Axe", "Bat", "Katana")
DF_ENUM_NAMES(EnemySkinType, "Looter", "Hazmat", "Soldier", "Expert")
DF_ENUM_NAMES(Atmosphere, "Day", "Cloudy", "Night", "Winter")
DF_ENUM_NAMES(Weather, "Beauty", "Rain", "RainAndThunder", "Snow")
DF_ENUM_NAMES(SpawnEnemyType, "none", "enemy", "zombie", "noSpawn")
DF_ENUM_NAMES(SceneNames, "Menu", "Weapons", "Level")
DF_ENUM_NAMES(TargetBodyPart, "Body", "Head", "LUpArm", "LLowArm", "RUpArm", "RLowArm", "none")
DF_ENUM_NAMES(ZombieBehaviour, "random", "walking", "running")

// The name of a weapon as its template path uses it ("Weapons/" + name).
inline const char* WeaponName(WpTypeName w) {
  // Value 20 gives "Axe", while 23 or -1 falls outside the table and gives an empty string.
  const int i = static_cast<int>(w);
  return i >= 0 && i < kWpTypeNameCount ? df::EnumNames<WpTypeName>::names[static_cast<size_t>(i)] : "";
}
inline const char* SceneName(SceneNames s) {
  const int i = static_cast<int>(s);
  // The 3 is the number of scene names and must change with SceneNames.
  return i >= 0 && i < 3 ? df::EnumNames<SceneNames>::names[static_cast<size_t>(i)] : "";
}
