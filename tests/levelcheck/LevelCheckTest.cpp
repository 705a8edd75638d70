// The level checker against one small broken level per rule, and against the shipped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tools/levelcheck/LevelCheck.h"

namespace {

namespace fs = std::filesystem;

// The path starts at the source directory compiled in as DAYFALL_SOURCE_DIR, so the tests find
// their data whatever the working directory is. The result is a whole data directory for the
// checker, not a single level file: the findings name paths such as
// "data/templates/Levels/Level1.json" for a fixture too.
fs::path Fixture(const std::string& name) { return fs::path(DAYFALL_SOURCE_DIR) / "tests/levelcheck/fixtures" / name; }

// Used only for failure messages. The rule id goes in front of each finding because a wrong rule
// is as much a failure as a wrong text, and an empty list prints "(none)" so that the message
// doesn't just break off.
std::string Lines(const std::vector<levelcheck::Finding>& findings) {
  std::string s;
  for (const auto& f : findings) s += "  [" + f.rule + "] " + f.Line() + "\n";
  return s.empty() ? "  (none)\n" : s;
}

// Sets the data directory and leaves the other options at their defaults. A test that needs
// another option, as ShippedContentPasses does, has to fill in its own Options.
std::vector<levelcheck::Finding> CheckData(const fs::path& data) {
  levelcheck::Options o;
  o.dataDir = data;
  return levelcheck::Check(o);
}

// One row of the table below. The pointers are not owned; they point at string literals, which
// live as long as the program. The fixture name serves three times: as directory, as printed
// parameter and, with its dashes replaced, as test name.
struct Case {
  const char* fixture;
  const char* rule;
  const char* line;  // the finding, exactly as printed
};
// GoogleTest finds this overload through the namespace of Case, so the two must stay in the same
// one. Without it a parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class BrokenLevel : public ::testing::TestWithParam<Case> {};

// Each fixture breaks one rule; the checker names that place and nothing else.
TEST_P(BrokenLevel, NamesThePlace) {
  const Case& c = GetParam();
  const auto findings = CheckData(Fixture(c.fixture));
  ASSERT_FALSE(findings.empty()) << c.fixture;
  // The whole printed text is compared, with path, object and wording, so rewording a message in
  // the checker means changing its row as well. The position in the list doesn't matter.
  const bool found =
      std::any_of(findings.begin(), findings.end(), [&](const levelcheck::Finding& f) { return f.Line() == c.line; });
  EXPECT_TRUE(found) << "expected: " << c.line << "\ngot:\n" << Lines(findings);
  // More than one finding is allowed as long as they all carry the expected rule. A fixture that
  // also upsets a second rule fails here, even when the expected line was found.
  for (const auto& f : findings) EXPECT_EQ(f.rule, c.rule) << f.Line();
}

// The table feeds both the parameterised test and EveryRuleHasAFixture. A rule may have several
// rows, one for each way of breaking it, as "load", "next-stage" and "handlers" do. A new rule
// needs at least one row here and a fixture directory of the same name.
const Case kCases[] = {
    Case{"unknown-component", "load",
         "data/templates/Levels/Level1.json: Level1/Stage1/Bogus: unknown component type \"NoSuchComponent\""},
    Case{"broken-reference", "load",
         "data/templates/Levels/Level1.json: Level1/Stage1: field 'StageSetup.nextStageTrigger': reference to a "
         "missing object \"Stage1/Missing\""},
    Case{"atmosphere-out-of-range", "load",
         "data/templates/Levels/Level1.json: Level1: field 'LevelManager.atmosphere': value 99 is outside the "
         "enumeration (0..3)"},
    Case{"no-camera-setup", "stage-setup",
         "data/templates/Levels/Level1.json: Level1/Stage1: stage without CameraSetup"},
    Case{"no-level-manager", "level-manager",
         "data/templates/Levels/Level1.json: Level1: the level root has no LevelManager"},
    Case{
        "trigger-not-st", "next-stage",
        "data/templates/Levels/Level1.json: Level1/Stage1/NextStage: next-stage trigger tagged \"Finish\", not \"ST\""},
    Case{"trigger-one-marker", "next-stage",
         "data/templates/Levels/Level1.json: Level1/Stage1/NextStage: next-stage trigger needs two child markers "
         "(last stage, other stages)"},
    Case{
        "timeline-child", "timeline-events",
        "data/templates/Levels/Level1.json: Level1/Stage1/Timeline/Step1: TimeLineEvents child without EventingScript"},
    Case{"empty-spawn-holder", "spawn-holder",
         "data/templates/Levels/Level1.json: Level1/Stage1/StageObjects/SpawnZombies: SpawnZombieSetup holder has no "
         "spawn points (children)"},
    Case{"empty-ammo-holder", "spawn-holder",
         "data/templates/Levels/Level1.json: Level1/Stage1/StageObjects/Ammo: AmmoSetup holder has no spawn points "
         "(children)"},
    Case{"unknown-tag", "tags-layers",
         "data/templates/Levels/Level1.json: Level1/Stage1/StageObjects: unknown tag \"Crate\""},
    Case{"solid-off-layer", "solid-layer",
         "data/templates/Levels/Level1.json: Level1/Stage1/Wall: solid box on layer \"Collider\", which shots and "
         "sight lines pass through"},
    Case{"trigger-stops-shots", "trigger-layer",
         "data/templates/Levels/Level1.json: Level1/Stage1/CoverZone: trigger volume on layer \"Default\", which "
         "stops shots and sight lines"},
    Case{"missing-handler", "handlers",
         "data/templates/Levels/Level1.json: Level1/Stage1/Button: Button.onClick[0]: no component of "
         "\"Level1/Stage1\" has handler \"OpenTheDoor\" (StageSetup, CameraSetup)"},
    Case{"missing-ui-event", "handlers",
         "data/templates/Levels/Level1.json: Level1/Stage1/Banner: UiAnimator state \"Show\" event: no component of "
         "\"Level1/Stage1/Banner\" has handler \"RaiseTheFlag\" (UiAnimator)"},
    Case{"missing-signal-handler", "handlers",
         "data/templates/Levels/Level1.json: Level1/Stage1/Cutscene: timeline \"Intro\" signal: no component of "
         "\"Level1/Stage1\" has handler \"Explode\" (StageSetup, CameraSetup)"},
    Case{"rail-without-points", "rail-points",
         "data/templates/Levels/Level1.json: Level1/Stage1/Rail: first-person rail without points (FPSfollowPath "
         "children)"},
    Case{"rail-waits-elsewhere", "rail-waits",
         "data/templates/Levels/Level1.json: Level1/Stage1/Rail/Point0: waitZombiesDies[0] waits for "
         "\"Level1/Stage2/StageObjects/Zombies/Walker\", not a character of this stage"},
    Case{"cut-scene-no-timeline", "cut-scene-timeline",
         "data/templates/Levels/Level1.json: Level1/Stage1/Intro: cut scene without a timeline: the player would "
         "never get control back"},
    Case{"stealth-never-left", "stealth-left",
         "data/templates/Levels/Level1.json: Level1/Stage1/Sneak: enters stealth play, and no event of the level leaves "
         "it"},
    Case{"kill-volume-solid", "kill-volume",
         "data/templates/Levels/Level1.json: Level1/Stage1/Crusher: kill volume with a solid collider: the player can "
         "never enter it"},
    Case{"watcher-without-character", "died-watchers",
         "data/templates/Levels/Level1.json: Level1/Stage1/Watcher: zombies[0] names no character: the watcher would "
         "wait for ever"},
    Case{"order-missing-template", "level-order",
         "data/assets/Config/GameConfig.json: levelOrder[1]: level 2 names missing template \"Levels/Level7\""},
    Case{"too-few-weapon-sets", "weapon-sets",
         "data/assets/Config/GameConfig.json: weaponsMenuWeapons: 1 weapon sets for 2 level templates"},
    Case{"more-levels-than-days", "days",
         "data/assets/Config/GameConfig.json: levelOrder: 366 levels, but 2038 has 365 days"}};

// GoogleTest accepts only letters, digits and underscores in these names, so "no-camera-setup"
// becomes "no_camera_setup". The names must also be unique within the suite, so a fixture can have
// only one row.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenLevel, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& i) {
  std::string n = i.param.fixture;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
});

// The counterpart of the broken levels: a rule that reports sound data shows up here, with its
// findings listed.
TEST(LevelCheck, CleanFixtureHasNoFindings) {
  const auto findings = CheckData(Fixture("good"));
  EXPECT_TRUE(findings.empty()) << Lines(findings);
}

// Goes from the checker's rules to the table. The other direction is covered by NamesThePlace,
// where a row with a rule id the checker doesn't report fails the comparison.
TEST(LevelCheck, EveryRuleHasAFixture) {
  // A rule nobody broke on purpose is a rule nobody knows works.
  for (const auto& r : levelcheck::Rules()) {
    // The std::string makes this a comparison of characters; two plain char pointers would be
    // compared by address.
    const bool covered =
        std::any_of(std::begin(kCases), std::end(kCases), [&](const Case& c) { return std::string(c.rule) == r.id; });
    EXPECT_TRUE(covered) << "no fixture breaks rule " << r.id;
  }
}

// Every shipped level passes every rule, and every other template and scene loads.
TEST(LevelCheck, ShippedContentPasses) {
  // Filled in by hand because CheckData has no way to set `everything`, which widens the check
  // beyond the levels.
  levelcheck::Options o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.everything = true;
  const auto findings = levelcheck::Check(o);
  EXPECT_TRUE(findings.empty()) << Lines(findings);
}

}  // namespace
