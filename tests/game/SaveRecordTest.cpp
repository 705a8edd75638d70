#include <gtest/gtest.h>

#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"
#include "game/core/StartOperations.h"

namespace {

TEST(SaveRecord, JsonHasEveryMemberInDeclarationOrderAndValueForms) {
  GameDatas d;
  d.coinCount = 600;
  d.unlockedWeapons = {true, false, false};
  d.characterUnlocks = {{true}, {false}};
  d.speedProgress = 0.1f;
  d.checkinActivationDate = "20380105120000";
  const std::string json = d.ToJson();
  const df::Json j = df::Json::parse(json);
  const char* order[] = {"coinCount", "soundOn", "haptic", "leftHand", "qualityInd", "difficulty", "year", "levelInd",
                         "lastPlayedLevelInd", "unlockedWeapons", "randomizeLevel", "checkinDay",
                         "checkinActivationDate", "checkinActivationEndDate", "multiplyOfferAccepted",
                         "characterSkinId", "characterUnlocks", "speedProgress", "staminaProgress",
                         "accuracyProgress", "armorProgress", "grenadeCount", "doubleMagazine", "totalSeconds",
                         "sessionSeconds", "levelGameOverSeconds", "levelCompletedSeconds", "lastLoginTime"};
  ASSERT_EQ(j.size(), std::size(order));
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), order[i]);
  EXPECT_NE(json.find("\"unlockedWeapons\":[true,false,false]"), std::string::npos);
  EXPECT_NE(json.find("\"characterUnlocks\":[{\"unlocked\":true},{\"unlocked\":false}]"), std::string::npos);
  EXPECT_NE(json.find("\"speedProgress\":0.1,"), std::string::npos);  // shortest float form
  EXPECT_NE(json.find("\"soundOn\":true"), std::string::npos);

  GameDatas back;
  ASSERT_TRUE(back.OverwriteFromJson(json));
  EXPECT_EQ(back.ToJson(), json);
}

TEST(SaveRecord, PartialTextOverwritesOnlyItsMembers) {
  GameDatas d;
  d.coinCount = 5;
  d.levelInd = 9;
  d.characterUnlocks = {{true}, {true}};
  // An older build's text: no levelInd member, an unknown member, a member of the wrong kind.
  ASSERT_TRUE(d.OverwriteFromJson(R"({"coinCount": 77, "removedLongAgo": 3, "soundOn": "yes",
                                      "unlockedWeapons": [false, true, false]})"));
  EXPECT_EQ(d.coinCount, 77);
  EXPECT_EQ(d.levelInd, 9);
  EXPECT_TRUE(d.soundOn);
  EXPECT_EQ(d.unlockedWeapons, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(d.characterUnlocks.size(), 2u);
  // Text that does not parse changes nothing.
  EXPECT_FALSE(d.OverwriteFromJson("{\"coinCount\": 1"));
  EXPECT_EQ(d.coinCount, 77);
}

TEST(SaveRecord, FirstRunDefaults) {
  struct Case {
    int width;
    int quality;
  };
  for (Case c : {Case{720, 0}, Case{721, 1}, Case{1024, 1}, Case{1025, 2}}) {
    EXPECT_EQ(StartOperations::QualityForScreenWidth(c.width), c.quality) << c.width;
    EXPECT_EQ(StartOperations::FirstRunQuality(c.width, false), c.quality) << c.width;
    // A CPU rasteriser starts at the lowest quality whatever the screen.
    EXPECT_EQ(StartOperations::FirstRunQuality(c.width, true), 0) << c.width;
  }
  GameConfig config;
  config.dynamicConfig.speedCoinCount = 10;
  config.dynamicConfig.staminaCoinCount = 20;
  config.dynamicConfig.accuracyCoinCount = 30;
  config.dynamicConfig.armorCoinCount = 40;
  GameDatas d;
  d.characterUnlocks = {{true}};
  d.grenadeCount = 4;
  d.unlockedWeapons.clear();
  StartOperations::SetFirstRunDefaults(d, config, 720);
  EXPECT_EQ(d.coinCount, 600);
  EXPECT_EQ(d.year, 2038);
  EXPECT_EQ(d.levelInd, 1);
  EXPECT_EQ(d.grenadeCount, 0);
  EXPECT_EQ(d.unlockedWeapons, (std::vector<bool>(3, false)));
  EXPECT_EQ(d.qualityInd, 0);
  EXPECT_EQ(d.characterUnlocks.size(), 1u);  // the asset's own value stays
  EXPECT_EQ(GameConfig().levelEndEventTokenList.size(), 20u);
}

}  // namespace
