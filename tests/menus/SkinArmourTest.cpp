// Skins and armour tiers on the shipped characters: the menu's character on its stage and the
// level's player, whose hits knock the armour off tier by tier.
#include "MenuHarness.h"
#include "engine/physics/Rigidbody.h"
#include "game/menus/SkinChange.h"
#include "game/player/PlayerController.h"

namespace dftest {
namespace {

// The text in more follows the coin count directly, so it has to begin with a comma or be empty.
std::string Save(const std::string& more = "") { return "{\"levelInd\":5,\"coinCount\":0" + more + "}"; }

// Worn armour is shown and hidden through its joint's scale, not the active flag. An x scale of
// exactly 1 means shown; another scale or an empty reference means hidden.
bool Shown(const df::Ref<df::GameObject>& joint) { return joint && joint->transform().localScale().x == 1.0f; }
bool AllShown(const std::vector<df::Ref<df::GameObject>>& joints, bool shown) {
  for (const auto& j : joints)
    if (Shown(j) != shown) return false;
  // An empty list fails whichever state was asked for, so joints missing from the prefab cannot
  // pass as hidden armour.
  return !joints.empty();
}

// The separate pieces that fly off, gathered over all tiers of the current skin. They are other
// objects than the joints, which carry the worn armour. skinInd must be a valid index here.
std::vector<df::GameObject*> Loose(SkinChange& s) {
  std::vector<df::GameObject*> out;
  for (ArmourObj& tier : s.CharacterSkins[static_cast<size_t>(s.skinInd)].armours)
    for (auto& p : tier.armours) out.push_back(p.Get());
  return out;
}
int Thrown(SkinChange& s) {
  int n = 0;
  // A piece counts as thrown once it has no parent, that is, once it has been cut loose from the
  // character; each true adds 1.
  for (df::GameObject* p : Loose(s)) n += p->transform().parent() == nullptr;
  return n;
}

// The level's player from its template, dressed as at a level start.
struct PlayerSkin : MenuHarness {
  // Setup is left to the tests, because it dresses the character from the record and they first
  // write the bar or skin they want into it.
  explicit PlayerSkin(const std::string& name, const std::string& more = "") : MenuHarness(name, Save(more)) {
    player = engine->resources.Instantiate("Character");
    skin = player->GetComponent<SkinChange>();
    EXPECT_NE(skin, nullptr);
  }
  df::GameObject* player = nullptr;
  SkinChange* skin = nullptr;
};

// The tier is the number of whole fifths, held between 0 and 5: 0.59 holds two full fifths and
// part of a third, so tier 2, while 1.4 gives 5 and -0.3 gives 0.
TEST(SkinArmour, EachFullFifthOfTheBarIsOneTier) {
  const std::pair<float, int> cases[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.4f, 2}, {0.59f, 2}, {0.6f, 3},
                                         {0.8f, 4}, {0.99f, 4}, {1.0f, 5}, {1.4f, 5}, {-0.3f, 0}};
  for (auto [bar, tier] : cases) EXPECT_EQ(SkinChange::ArmourTier(bar), tier) << bar;
  // A bar lowered in steps of 0.2 by float sums still lands on whole tiers.
  float bar = 1.0f;
  // 0.2 has no exact binary form, so repeated subtraction can leave the bar slightly off a whole
  // fifth, and the tier must not slip because of it. The last pass has a bar of about zero.
  for (int tier = 5; tier >= 0; --tier, bar -= 0.2f) EXPECT_EQ(SkinChange::ArmourTier(bar), tier) << bar;
}

TEST(SkinArmour, TheShippedPlayerShowsTheTiersOfItsBar) {
  PlayerSkin h("armour-tiers");
  SkinChange& s = *h.skin;
  ASSERT_EQ(s.CharacterSkins.size(), 5u);
  // Later checks index skins and tiers by number, so the sizes are asserted before anything else.
  for (const CharacterSkin& c : s.CharacterSkins) ASSERT_EQ(c.armours.size(), 5u) << c.name;
  struct Case {
    float bar;
    bool shoulders, knees, ankles, thighs, head;
  };
  // Tiers add up from the shoulders to the head: 0.6 is tier 3, which shows shoulders, knees and
  // ankles but neither thighs nor helmet.
  for (const Case& c : {Case{0.0f, false, false, false, false, false}, Case{0.2f, true, false, false, false, false},
                        Case{0.4f, true, true, false, false, false}, Case{0.6f, true, true, true, false, false},
                        Case{0.8f, true, true, true, true, false}, Case{1.0f, true, true, true, true, true}}) {
    h.data().armorProgress = c.bar;
    // The same player is dressed again for each bar, so Setup must also work on a character that
    // is already dressed.
    s.Setup();
    SCOPED_TRACE(c.bar);
    EXPECT_TRUE(AllShown(s.shArmorJoints, c.shoulders));
    EXPECT_TRUE(AllShown(s.kneeArmorJoints, c.knees));
    EXPECT_TRUE(AllShown(s.ankleArmorJoints, c.ankles));
    EXPECT_TRUE(AllShown(s.thArmorJoints, c.thighs));
    EXPECT_EQ(Shown(s.headArmorJoint), c.head);
    EXPECT_EQ(Shown(s.headAcsesuarJoint), !c.head);  // the helmet replaces the skin's head gear
    // While armour is worn, its loose pieces stay switched off; they appear only when knocked off.
    for (df::GameObject* p : Loose(s)) EXPECT_FALSE(p->activeSelf());
  }
}

TEST(SkinArmour, ASkinIndexBeyondTheListShowsTheFirstSkin) {
  // One index past the end and one below zero, since a check on one side alone would let the other
  // through.
  for (int saved : {9, -1}) {
    PlayerSkin h("skin-range" + std::to_string(saved), ",\"characterSkinId\":" + std::to_string(saved));
    h.data().characterSkinId = saved;  // whatever the menu mended, the player meets it as saved
    h.skin->Setup();
    SkinChange& s = *h.skin;
    EXPECT_EQ(s.skinInd, 0);
    for (size_t i = 0; i < s.CharacterSkins.size(); ++i) EXPECT_EQ(s.CharacterSkins[i].skin->activeSelf(), i == 0);
    df::Transform& gear = s.headAcsesuarJoint->transform();
    // Head gear is matched to a skin by name, so the child objects must be named like the skins;
    // the first skin's is Scout.
    for (int i = 0; i < gear.childCount(); ++i)
      EXPECT_EQ(gear.GetChild(i)->gameObject().activeSelf(), gear.GetChild(i)->gameObject().name == "Scout");
  }
}

TEST(SkinArmour, TheShownSkinWearsItsOwnHeadGear) {
  PlayerSkin h("skin-gear", ",\"characterSkinId\":3");
  // The save has no unlock for skin 3, so the menu resets it to 0 while starting; the index is set
  // again for the player.
  h.data().characterSkinId = 3;
  h.skin->Setup();
  SkinChange& s = *h.skin;
  EXPECT_EQ(s.CharacterSkins[3].name, "Ranger");
  EXPECT_TRUE(s.CharacterSkins[3].skin->activeSelf());
  int shown = 0;
  df::Transform& gear = s.headAcsesuarJoint->transform();
  for (int i = 0; i < gear.childCount(); ++i) shown += gear.GetChild(i)->gameObject().activeSelf();
  // The count rules out a second head gear left on beside the right one.
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(gear.Find("Ranger")->gameObject().activeSelf());
}

TEST(SkinArmour, AHitFromFullToHalfThrowsTheTopThreeTiers) {
  PlayerSkin h("armour-half");
  h.data().armorProgress = 1.0f;
  SkinChange& s = *h.skin;
  s.Setup();
  // The bar falls from 1.0 to 0.5, which is 2.5 fifths and so tier 2. Tiers 5, 4 and 3 go in a
  // single hit.
  s.BreakArmour(0.5f);
  EXPECT_FLOAT_EQ(h.data().armorProgress, 0.5f);
  EXPECT_TRUE(AllShown(s.shArmorJoints, true));
  EXPECT_TRUE(AllShown(s.kneeArmorJoints, true));
  EXPECT_TRUE(AllShown(s.ankleArmorJoints, false));
  EXPECT_TRUE(AllShown(s.thArmorJoints, false));
  EXPECT_FALSE(Shown(s.headArmorJoint));
  const auto& tiers = s.CharacterSkins[0].armours;
  for (size_t t = 0; t < tiers.size(); ++t) {
    for (const auto& piece : tiers[t].armours) {
      // The list starts with the lowest tier, so indexes 0 and 1, shoulders and knees, are kept,
      // and 2 to 4 are thrown.
      const bool thrown = t >= 2;
      EXPECT_EQ(piece->transform().parent() == nullptr, thrown) << tiers[t].name;
      EXPECT_EQ(piece->activeSelf(), thrown) << tiers[t].name;
      if (!thrown) continue;
      df::Rigidbody* body = piece->GetComponent<df::Rigidbody>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->useGravity);
      EXPECT_FLOAT_EQ(body->drag, 0.75f);
      // No frame has run since the hit, so this is still the launch velocity, before gravity or
      // drag changes it.
      const df::Vec3 v = body->velocity();
      EXPECT_GE(v.y, 3.0f);
      EXPECT_LE(v.y, 6.0f);
      // The upward speed is a whole number from 3 to 6; the sideways parts are only held within 2
      // either way.
      EXPECT_FLOAT_EQ(v.y, std::round(v.y));
      EXPECT_LE(std::abs(v.x), 2.0f);
      EXPECT_LE(std::abs(v.z), 2.0f);
    }
  }
}

TEST(SkinArmour, EachHitOfAFifthThrowsOneTierUntilNoneIsLeftThenThePiecesFade) {
  PlayerSkin h("armour-hits");
  h.data().armorProgress = 1.0f;
  SkinChange& s = *h.skin;
  s.Setup();
  // Head, thighs, ankles, knees, shoulders: one helmet, then pairs.
  const int thrownAfter[] = {1, 3, 5, 7, 9, 9};
  for (int hit = 0; hit < 6; ++hit) {
    s.BreakArmour(0.2f);
    EXPECT_EQ(Thrown(s), thrownAfter[hit]) << "hit " << hit;
  }
  // Exactly zero: the sixth hit must not push the bar below it, and no rounding remainder may stay
  // behind.
  EXPECT_EQ(h.data().armorProgress, 0.0f);
  EXPECT_TRUE(AllShown(s.shArmorJoints, false));
  h.Frames(60 * 5);  // they lie a while, then shrink away
  // The pieces are still reached through the skin's lists, so after fading they are switched off
  // and not destroyed.
  for (df::GameObject* p : Loose(s)) EXPECT_FALSE(p->activeSelf());
}

TEST(SkinArmour, ThePlayersHitTakesArmourInsteadOfHealth) {
  PlayerSkin h("armour-player");
  h.data().armorProgress = 1.0f;
  PlayerController* p = h.player->GetComponent<PlayerController>();
  p->Setup();
  // The last argument is the share of the bar this hit breaks, separate from the 30 damage. 1.0 -
  // 0.4 = 0.6 drops the tier from 5 to 3, which frees one helmet and two thigh pieces.
  p->GetHit(30.0f, df::Vec3(0.0f), false, false, false, false, 0.4f);
  EXPECT_FLOAT_EQ(h.data().armorProgress, 0.6f);
  EXPECT_FLOAT_EQ(p->_health, 100.0f);
  EXPECT_EQ(Thrown(*h.skin), 3);  // helmet and thighs
}

TEST(SkinArmour, TheMenusCharacterWearsTheSameSkinsAndArmour) {
  MenuHarness h("menu-armour", Save(",\"armorProgress\":0.6"));
  SkinChange& s = *h.menu->skinChange;
  ASSERT_EQ(s.CharacterSkins.size(), 5u);
  EXPECT_TRUE(AllShown(s.ankleArmorJoints, true));
  EXPECT_TRUE(AllShown(s.thArmorJoints, false));
  // This save unlocks no character, yet stepping to the second one still puts it on the stage.
  h.Tap("SkinArrows/Next");
  EXPECT_TRUE(s.CharacterSkins[1].skin->activeSelf());
  EXPECT_TRUE(s.headAcsesuarJoint->transform().Find("Courier")->gameObject().activeSelf());
}

}  // namespace
}  // namespace dftest
