/*
 * Checks the save record as data, with no engine running: GameDatas goes to JSON text and back,
 * first-run values are filled in by StartOperations, and RepairSaveRecord brings stored values
 * back into range. Reading and repairing are separate steps with separate reports.
 * OverwriteFromJson judges the text, and returns false with an error when the whole is unusable or
 * adds a note for a part of the wrong kind. RepairSaveRecord runs afterwards, judges the values
 * against a GameConfig and returns one line per correction. The tests keep that order, since
 * repair works on a record that has already been read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "engine/core/FieldsJson.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"
#include "game/core/SaveRecordRepair.h"
#include "game/core/StartOperations.h"

namespace {

// Pins the text format itself, so renaming, adding or moving a saved member fails here until the
// list of names is changed with it.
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
  // The sizes must agree before the walk below, which indexes order by the position of each JSON
  // member. The walk also relies on df::Json keeping members in the order of the text.
  ASSERT_EQ(j.size(), std::size(order));
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), order[i]);
  EXPECT_NE(json.find("\"unlockedWeapons\":[true,false,false]"), std::string::npos);
  EXPECT_NE(json.find("\"characterUnlocks\":[{\"unlocked\":true},{\"unlocked\":false}]"), std::string::npos);
  // The comma belongs to the check: 0.1f widened to double would print as 0.10000000149011612, and
  // without the comma a longer number starting with 0.1 would also match.
  EXPECT_NE(json.find("\"speedProgress\":0.1,"), std::string::npos);  // shortest float form
  EXPECT_NE(json.find("\"soundOn\":true"), std::string::npos);

  // Comparing the two texts covers all the saved members at once, including those the checks above
  // don't look at.
  GameDatas back;
  ASSERT_TRUE(back.OverwriteFromJson(json));
  EXPECT_EQ(back.ToJson(), json);
}

// Reading merges into the record instead of replacing it, so members absent from the text keep
// what they held before the call.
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
  // Never set in this test, so true is the member's default: the string "yes" is skipped without
  // making the whole read fail.
  EXPECT_TRUE(d.soundOn);
  EXPECT_EQ(d.unlockedWeapons, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(d.characterUnlocks.size(), 2u);
  // Text that does not parse changes nothing.
  EXPECT_FALSE(d.OverwriteFromJson("{\"coinCount\": 1"));
  // The text breaks off after a complete coinCount of 1. That value must not reach the record, so
  // nothing may be applied until the whole text has parsed.
  EXPECT_EQ(d.coinCount, 77);
}

TEST(SaveRecord, FirstRunDefaults) {
  struct Case {
    int width;
    int quality;
  };
  // Each pair of widths sits on both sides of a limit: 720 is the last width for quality 0 and
  // 1024 the last for quality 1.
  for (Case c : {Case{720, 0}, Case{721, 1}, Case{1024, 1}, Case{1025, 2}}) {
    EXPECT_EQ(StartOperations::QualityForScreenWidth(c.width), c.quality) << c.width;
    EXPECT_EQ(StartOperations::FirstRunQuality(c.width, false), c.quality) << c.width;
    // A CPU rasteriser starts no higher than the medium pipeline, which it holds 60 fps with.
    EXPECT_EQ(StartOperations::FirstRunQuality(c.width, true), std::min(c.quality, 1)) << c.width;
  }
  GameConfig config;
  config.dynamicConfig.speedCoinCount = 10;
  config.dynamicConfig.staminaCoinCount = 20;
  config.dynamicConfig.accuracyCoinCount = 30;
  config.dynamicConfig.armorCoinCount = 40;
  GameDatas d;
  // The record starts out with values that differ from the defaults, 4 grenades and no weapon
  // entries, so the checks show that they are written and not just left alone.
  d.characterUnlocks = {{true}};
  d.grenadeCount = 4;
  d.unlockedWeapons.clear();
  StartOperations::SetFirstRunDefaults(d, config, 720);
  // Six times the sum of the four upgrade prices: 6 x (10 + 20 + 30 + 40) = 600.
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

namespace {

// Shaped like the shipped configuration: 36 levels, 3 difficulties, 5 skins (the first free),
// 7 check-in gifts.
GameConfig ShippedShape() {
  GameConfig c;
  c.levelOrder.assign(36, 1);
  c.difficultySetups.resize(3);
  c.dynamicConfig.characterInfos.resize(5);
  // Starts at 1 so that the first skin keeps its default price; the others cost something and
  // therefore count as locked when repair has to add them.
  for (size_t i = 1; i < 5; ++i) c.dynamicConfig.characterInfos[i].price = 100;
  c.dynamicConfig.checkinDays.resize(7);
  return c;
}

// Has as many entries as ShippedShape has skins. A shorter list would be filled up by the repair
// and add a line of its own, which would upset the tests that expect exactly one.
GameDatas FiveSkins() {
  GameDatas d;
  d.characterUnlocks = {{true}, {false}, {false}, {false}, {false}};
  return d;
}

// Each case damages a single member of an otherwise valid record, so exactly one correction line
// is expected and it must name that member.
TEST(SaveRecord, OutOfRangeFieldsAreClampedWithOneLineEach) {
  struct Case {
    const char* member;
    const char* stored;  // JSON value as stored
    // Returns double so that int and float members share one table; a 32-bit int converts to it
    // exactly.
    std::function<double(const GameDatas&)> read;
    double expected;
  };
  // Upper limits for indices come from the configuration: 3 difficulties make 2 the highest, and
  // 36 levels make levelInd 366 become 36. Skin 2 is within range, but FiveSkins has it locked, so
  // it falls back to skin 0 as well.
  const Case cases[] = {
      {"coinCount", "2147483647", [](const GameDatas& d) { return d.coinCount; }, 999999999},
      {"coinCount", "-40", [](const GameDatas& d) { return d.coinCount; }, 0},
      {"coinCount", "1e300", [](const GameDatas& d) { return d.coinCount; }, 999999999},
      {"qualityInd", "-2147483648", [](const GameDatas& d) { return d.qualityInd; }, 0},
      {"qualityInd", "7", [](const GameDatas& d) { return d.qualityInd; }, 2},
      {"difficulty", "3", [](const GameDatas& d) { return d.difficulty; }, 2},
      {"year", "-2147483648", [](const GameDatas& d) { return d.year; }, 1},
      {"levelInd", "0", [](const GameDatas& d) { return d.levelInd; }, 1},
      {"levelInd", "-7", [](const GameDatas& d) { return d.levelInd; }, 1},
      {"levelInd", "366", [](const GameDatas& d) { return d.levelInd; }, 36},
      {"lastPlayedLevelInd", "-2147483648", [](const GameDatas& d) { return d.lastPlayedLevelInd; }, 0},
      // Outside the streak's seven gifts: the streak starts again.
      {"checkinDay", "99", [](const GameDatas& d) { return d.checkinDay; }, 0},
      {"checkinDay", "7", [](const GameDatas& d) { return d.checkinDay; }, 0},
      // Past the last skin, which was never bought: the first skin.
      {"characterSkinId", "5", [](const GameDatas& d) { return d.characterSkinId; }, 0},
      {"characterSkinId", "2", [](const GameDatas& d) { return d.characterSkinId; }, 0},
      {"speedProgress", "1e39", [](const GameDatas& d) { return d.speedProgress; }, 1},
      {"staminaProgress", "2147483648", [](const GameDatas& d) { return d.staminaProgress; }, 1},
      {"accuracyProgress", "-0.5", [](const GameDatas& d) { return d.accuracyProgress; }, 0},
      {"armorProgress", "-1e39", [](const GameDatas& d) { return d.armorProgress; }, 0},
      {"grenadeCount", "1000000000000", [](const GameDatas& d) { return d.grenadeCount; }, 9999},
      {"totalSeconds", "-3", [](const GameDatas& d) { return d.totalSeconds; }, 0},
  };
  const GameConfig config = ShippedShape();
  for (const Case& c : cases) {
    GameDatas d = FiveSkins();
    std::vector<std::string> notes;
    ASSERT_TRUE(d.OverwriteFromJson(std::string("{\"") + c.member + "\": " + c.stored + "}", &notes)) << c.member;
    // A number too large for its member, such as 1e300 for coinCount, is no reading error. It
    // passes without a note and the repair below is what reports it.
    EXPECT_TRUE(notes.empty()) << notes.front();
    const std::vector<std::string> fixes = RepairSaveRecord(d, config);
    EXPECT_EQ(c.read(d), c.expected) << c.member << " = " << c.stored;
    ASSERT_EQ(fixes.size(), 1u) << c.member << " = " << c.stored;
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // line begins with the member's name.
    EXPECT_EQ(fixes[0].rfind(c.member, 0), 0u) << fixes[0];
  }

  // In range, nothing is said or changed; a record without configuration keeps its indices.
  GameDatas d = FiveSkins();
  // Both values are the highest allowed, which shows that the limits are inclusive.
  d.levelInd = 36;
  d.speedProgress = 1;
  d.checkinActivationDate = "20380105120000";
  EXPECT_TRUE(RepairSaveRecord(d, config).empty());
  d.levelInd = 200;
  // An empty configuration has no last level to clamp to. Taking its level count as the limit
  // would throw away the player's progress.
  EXPECT_TRUE(RepairSaveRecord(d, GameConfig()).empty());
  EXPECT_EQ(d.levelInd, 200);

  // Dates are "yyyyMMddHHmmss" or empty; skins added since the save are filled in.
  d = FiveSkins();
  d.checkinActivationEndDate = "tomorrow";
  d.characterUnlocks = {{true}, {true}};
  const auto fixes = RepairSaveRecord(d, config);
  // One line for the date and one for the skin list, although three skins were added to that list.
  EXPECT_EQ(fixes.size(), 2u);
  EXPECT_EQ(d.checkinActivationEndDate, "");
  ASSERT_EQ(d.characterUnlocks.size(), 5u);
  EXPECT_TRUE(d.characterUnlocks[1].unlocked);   // as saved
  EXPECT_FALSE(d.characterUnlocks[4].unlocked);  // priced: locked

  // A bought last skin is kept when the id runs past it; a streak under way keeps its day
  // while its moments read, and starts again when they do not.
  d = FiveSkins();
  d.characterUnlocks[4].unlocked = true;
  d.characterSkinId = 9;
  d.checkinDay = 3;
  d.checkinActivationDate = "20380105120000";
  d.checkinActivationEndDate = "20380106120000";
  // The single line is for the skin id: 9 is first brought down to 4, the last skin, and stays
  // there because that skin is unlocked.
  EXPECT_EQ(RepairSaveRecord(d, config).size(), 1u);
  EXPECT_EQ(d.characterSkinId, 4);
  EXPECT_EQ(d.checkinDay, 3);
  d.checkinActivationEndDate = "";
  // Runs on the record just repaired, so the skin id is already in order and the missing end
  // moment is the one thing left to report.
  const auto streak = RepairSaveRecord(d, config);
  ASSERT_EQ(streak.size(), 1u);
  EXPECT_NE(streak[0].find("check-in moments"), std::string::npos) << streak[0];
  EXPECT_EQ(d.checkinDay, 0);
}

TEST(SaveRecord, ListsOfRecordsAreReadElementByElement) {
  GameDatas d = FiveSkins();
  std::vector<std::string> notes;
  // A newer build's member, an element of the wrong kind, a member of the wrong kind.
  ASSERT_TRUE(d.OverwriteFromJson(
      R"({"characterUnlocks": [{"unlocked": true, "colour": "red"}, 5, {"unlocked": "yes"}, {"unlocked": true}]})",
      &notes));
  // The list takes its length from the text: the record held five entries before the read and
  // holds four after it.
  ASSERT_EQ(d.characterUnlocks.size(), 4u);
  EXPECT_TRUE(d.characterUnlocks[0].unlocked);
  EXPECT_FALSE(d.characterUnlocks[1].unlocked);  // kept what that element held
  EXPECT_FALSE(d.characterUnlocks[2].unlocked);
  // Was false before the read, so the true here shows that reading goes on past the damaged
  // elements.
  EXPECT_TRUE(d.characterUnlocks[3].unlocked);
  // The unknown "colour" member is passed over without a note. The other notes carry the element's
  // index and, where one member is at fault, its name.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].rfind("characterUnlocks[1]", 0), 0u) << notes[0];
  EXPECT_EQ(notes[1].rfind("characterUnlocks[2].unlocked", 0), 0u) << notes[1];
}

// Each text is refused as a whole, and the reason must tell the kinds of damage apart.
TEST(SaveRecord, TextThatCannotBeReadSaysWhyAndChangesNothing) {
  struct Case {
    std::string text;
    const char* why;
  };
  // The 5000 nested brackets are well-formed JSON, so it is the depth limit that has to refuse
  // them. That limit is reported ahead of the text not being an object.
  const Case cases[] = {
      {R"({"coinCount": 1e400})", "number out of range"},
      {R"({"coinCount": 5)", "malformed JSON"},
      {"[1, 2]", "not a JSON object"},
      {std::string(5000, '[') + std::string(5000, ']'), "nested deeper"},
      {"{\"coinCount\": 5} // no comments in a save", "malformed JSON"},
  };
  for (const Case& c : cases) {
    GameDatas d = FiveSkins();
    d.coinCount = 12;
    std::string error;
    EXPECT_FALSE(d.OverwriteFromJson(c.text, nullptr, &error)) << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // Two of the texts carry a coinCount of 5, so a 12 here means that no part of them was
    // applied.
    EXPECT_EQ(d.coinCount, 12);
  }
}

// The two prices already exceed a 32-bit int when added, before the multiplication by six, so the
// sum needs a wider type or a check ahead of the cap.
TEST(SaveRecord, FirstRunCoinsCannotOverflow) {
  GameConfig config;
  config.dynamicConfig.speedCoinCount = 2147483647;
  config.dynamicConfig.armorCoinCount = 2147483647;
  GameDatas d;
  StartOperations::SetFirstRunDefaults(d, config, 1280);
  EXPECT_EQ(d.coinCount, kMaxSavedCoins);
}

}  // namespace
