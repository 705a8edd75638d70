/*
 * Lists each record's members once in a Fields template, so a visitor passed in meets the same
 * keys in the same order. Records that hold amounts also have a CheckRanges, which passes them to
 * df::RequireRange under those same keys. A new member has to be added to Fields to be visited,
 * and to CheckRanges as well if it is a number that gameplay calculates with.
 */
#pragma once
// The small plain records nested in the configuration and the save record.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/core/GameEnums.h"

// Bounds on content numbers that gameplay adds up or multiplies.
inline constexpr int kMaxContentPrice = 1000000;
// Keeps the product of two such counts inside an int: 10000 × 10000 is 100000000, well under
// 2147483647.
inline constexpr int kMaxContentCount = 10000;

struct characterInfos {
  int price = 0;  // coins; 0 = free
  bool speedFree = false;
  bool staminaFree = false;
  bool accuracyFree = false;
  bool armorFree = false;
  template <class V> void Fields(V& v) {
    v("price", price);
    v("speedFree", speedFree);
    v("staminaFree", staminaFree);
    v("accuracyFree", accuracyFree);
    v("armorFree", armorFree);
  }
  void CheckRanges(df::ReadContext& ctx) const { df::RequireRange(ctx, "price", price, 0, kMaxContentPrice); }
};

// RepairSkin appends missing entries as {price == 0}, which sets the first member, so unlocked has
// to stay first.
struct characterUnlocks {
  bool unlocked = false;
  template <class V> void Fields(V& v) { v("unlocked", unlocked); }
};

struct checkinDay {
  std::string name;
  int coinCount = 0;
  int grenadeCount = 0;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("coinCount", coinCount);
    v("grenadeCount", grenadeCount);
  }
  void CheckRanges(df::ReadContext& ctx) const {
    // Coins get the price bound and grenades the count bound: a gift of 50000 coins passes, 50000
    // grenades do not.
    df::RequireRange(ctx, "coinCount", coinCount, 0, kMaxContentPrice);
    df::RequireRange(ctx, "grenadeCount", grenadeCount, 0, kMaxContentCount);
  }
};

struct WpType {
  WpTypeName weapon = WpTypeName::Pistol1;
  int damage = 0;
  int capacity = 0;
  bool melee = false;
  template <class V> void Fields(V& v) {
    v("weapon", weapon);
    v("damage", damage);
    v("capacity", capacity);
    v("melee", melee);
  }
  void CheckRanges(df::ReadContext& ctx) const {
    df::RequireRange(ctx, "damage", damage, 0, kMaxContentCount);
    df::RequireRange(ctx, "capacity", capacity, 0, kMaxContentCount);
  }
};

struct WeaponsMenuWeaponsSetup {
  std::string name;
  std::vector<WpType> playerWeaponTpyes;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("playerWeaponTpyes", playerWeaponTpyes);
  }
};

struct PickedWpType {
  WpTypeName weapon = WpTypeName::Pistol1;
  df::Ref<df::GameObject> weaponObj;
  int damage = 0;
  int capacity = 0;
  float magazineCount = 0.0f;
  bool dontUseClearShotOnly = false;
  template <class V> void Fields(V& v) {
    v("weapon", weapon);
    v("weaponObj", weaponObj);
    v("damage", damage);
    v("capacity", capacity);
    v("magazineCount", magazineCount);
    v("dontUseClearShotOnly", dontUseClearShotOnly);
  }
  // Rounds are capacity × magazineCount: both bounded so the product stays an int.
  void CheckRanges(df::ReadContext& ctx) const {
    df::RequireRange(ctx, "damage", damage, 0, kMaxContentCount);
    df::RequireRange(ctx, "capacity", capacity, 0, kMaxContentCount);
    // Fractions are allowed: capacity 30 with 2.5 magazines makes 75 rounds. At both upper limits
    // 10000 × 1000 is 10000000.
    df::RequireRange(ctx, "magazineCount", magazineCount, 0.0f, 1000.0f);
  }
};
