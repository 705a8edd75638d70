// The game's layer table and the named ray masks: which layers each kind of ray passes
// through and which stop it, as shots and sight lines rely on.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Layers.h"
#include "game/core/GameLayers.h"

namespace {

// Shifts the mask down by the layer's slot number and keeps the lowest bit, so a layer in slot 3
// is tested against the mask value 8; a set bit means the ray stops there. The name is looked up
// on each call, so the layer table must be registered first.
bool Stops(std::uint32_t mask, const char* layer) { return (mask >> df::Layers::NameToLayer(layer)) & 1u; }

TEST(GameLayers, RegisteredTableResolvesEveryNameToItsSlot) {
  GameLayers::Register();
  for (int i = 0; i < df::Layers::kCount; ++i) {
    const std::string_view name = GameLayers::kNames[static_cast<size_t>(i)];
    // Slots without a name are skipped, as there is nothing to look up for them.
    if (!name.empty()) EXPECT_EQ(df::Layers::NameToLayer(name), i) << name;
  }
  for (auto tag : GameLayers::kTags) EXPECT_TRUE(df::Layers::IsKnownTag(tag)) << tag;
  EXPECT_TRUE(df::Layers::IsKnownTag(GameTags::kPlayer));
}

TEST(GameLayers, RayMasksPassHitZonesAndStopBodies) {
  // Registered here again so that this test also holds when it runs alone.
  GameLayers::Register();
  struct Case {
    const char* mask;
    std::uint32_t bits;
    // The two lists need not cover the table: a layer in neither is left unchecked, as "Ground" is
    // for "shot".
    std::vector<const char*> stoppedBy, passes;
  };
  // Shields tell the masks apart: sight passes through them, while a shot stops.
  const Case cases[] = {
      {"sight", RayMasks::kSight, {"Default", "Enemy", "Zombie", "Player", "Ground"},
       {"Collider", "RagdollTrigger", "DeathTrigger", "FPSTarget", "Armour", "PickedWeapon", "Shield", "AmmoPoint"}},
      {"dead body sight", RayMasks::kDeadBodySight, {"Default", "DeathTrigger", "Player"}, {"Enemy", "Collider", "Shield"}},
      {"shot", RayMasks::kShot, {"Default", "Enemy", "Zombie", "Player", "Shield"},
       {"Collider", "RagdollTrigger", "DeathTrigger", "FPSTarget", "Armour", "PickedWeapon", "AmmoPoint"}},
      {"zombie reach", RayMasks::kZombieReach, {"Player", "Shield"}, {"FPSTarget", "Collider"}},
      {"player clear shot", RayMasks::kPlayerClearShot, {"Enemy", "Zombie", "Default"}, {"Player", "Shield", "Collider"}},
      {"first-person shot", RayMasks::kFirstPersonShot, {"FPSTarget", "Shield", "Default"},
       {"Enemy", "Zombie", "Player", "Collider", "Armour"}},
      {"blast reach", RayMasks::kBlastReach, {"Default", "Player", "Enemy", "DeathTrigger"}, {"Collider"}},
  };
  for (const Case& c : cases) {
    for (const char* l : c.stoppedBy) EXPECT_TRUE(Stops(c.bits, l)) << c.mask << " should stop at " << l;
    for (const char* l : c.passes) EXPECT_FALSE(Stops(c.bits, l)) << c.mask << " should pass " << l;
  }
}

}  // namespace
