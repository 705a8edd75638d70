/*
 * Holds the economy part of the configuration and checks its whole-number amounts. Fields maps
 * each member to its key in the data, and CheckRanges then tests the prices and rewards against
 * shared limits. The check is const, so it reports through the read context and leaves the values
 * as they were read.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "game/core/GameRecords.h"

// Tuning nested in GameConfig: links, prices, boost wear and the coin rewards.
struct DynamicConfig {
  std::string gameName;
  std::string gameAndroidStoreLink;
  std::string gameIOSStoreLink;
  std::string privacyPolicyURL;
  std::string termsAndConditionsURL;
  // The leading :: names the global type, because the member has the same name and would otherwise
  // hide it.
  std::vector<::characterInfos> characterInfos;
  int speedCoinCount = 0;
  int staminaCoinCount = 0;
  int accuracyCoinCount = 0;
  int armorCoinCount = 0;
  float speedDowner = 0.0f;
  float staminaDowner = 0.0f;
  // The two dividers start at 1 rather than 0, so a record that omits them divides by one.
  float staminaGetHitDivider = 1.0f;
  float staminaDeadDivider = 1.0f;
  float accuracySingleShotDowner = 0.0f;
  float accuracyLoopShotDowner = 0.0f;
  std::vector<checkinDay> checkinDays;
  std::vector<int> weaponMenuWeaponPrices;
  int ZombieAccurateShotCC = 0;
  int EnemyAccurateShotCC = 0;
  int ZombieHeadShotShotCC = 0;
  int EnemyHeadShotShotCC = 0;
  int ZombieDeadCC = 0;
  int EnemyDeadCC = 0;

  // The quoted names are the keys in the data. A new member needs a line here to be read at all,
  // and one in CheckRanges if it is a price or a reward.
  template <class V> void Fields(V& v) {
    v("gameName", gameName);
    v("gameAndroidStoreLink", gameAndroidStoreLink);
    v("gameIOSStoreLink", gameIOSStoreLink);
    v("privacyPolicyURL", privacyPolicyURL);
    v("termsAndConditionsURL", termsAndConditionsURL);
    v("characterInfos", characterInfos);
    v("speedCoinCount", speedCoinCount);
    v("staminaCoinCount", staminaCoinCount);
    v("accuracyCoinCount", accuracyCoinCount);
    v("armorCoinCount", armorCoinCount);
    v("speedDowner", speedDowner);
    v("staminaDowner", staminaDowner);
    v("staminaGetHitDivider", staminaGetHitDivider);
    v("staminaDeadDivider", staminaDeadDivider);
    v("accuracySingleShotDowner", accuracySingleShotDowner);
    v("accuracyLoopShotDowner", accuracyLoopShotDowner);
    v("checkinDays", checkinDays);
    v("weaponMenuWeaponPrices", weaponMenuWeaponPrices);
    v("ZombieAccurateShotCC", ZombieAccurateShotCC);
    v("EnemyAccurateShotCC", EnemyAccurateShotCC);
    v("ZombieHeadShotShotCC", ZombieHeadShotShotCC);
    v("EnemyHeadShotShotCC", EnemyHeadShotShotCC);
    v("ZombieDeadCC", ZombieDeadCC);
    v("EnemyDeadCC", EnemyDeadCC);
  }
  // The first-run balance is six times the four boost prices; coin rewards add up all level.
  void CheckRanges(df::ReadContext& ctx) const {
    // Each value travels with its key, so a report can name the entry at fault. Prices may be 0
    // but not negative.
    for (auto [name, value] : {std::pair{"speedCoinCount", speedCoinCount}, std::pair{"staminaCoinCount", staminaCoinCount},
                               std::pair{"accuracyCoinCount", accuracyCoinCount}, std::pair{"armorCoinCount", armorCoinCount}})
      df::RequireRange(ctx, name, value, 0, kMaxContentPrice);
    // The index becomes part of the reported name: the third price appears as
    // weaponMenuWeaponPrices[2].
    for (size_t i = 0; i < weaponMenuWeaponPrices.size(); ++i)
      df::RequireRange(ctx, ("weaponMenuWeaponPrices[" + std::to_string(i) + "]").c_str(), weaponMenuWeaponPrices[i], 0,
                       kMaxContentPrice);
    // Rewards have the count limit instead of the price limit, because many of them are summed
    // during one level.
    for (auto [name, value] : {std::pair{"ZombieAccurateShotCC", ZombieAccurateShotCC},
                               std::pair{"EnemyAccurateShotCC", EnemyAccurateShotCC},
                               std::pair{"ZombieHeadShotShotCC", ZombieHeadShotShotCC},
                               std::pair{"EnemyHeadShotShotCC", EnemyHeadShotShotCC}, std::pair{"ZombieDeadCC", ZombieDeadCC},
                               std::pair{"EnemyDeadCC", EnemyDeadCC}})
      df::RequireRange(ctx, name, value, 0, kMaxContentCount);
  }
};
