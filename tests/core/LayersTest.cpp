// The layer and tag table: the engine keeps its own names, the game's names come from
// registration, and a mask never silently drops a name it does not know.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../TestLayers.h"
#include "engine/core/Layers.h"

namespace {

using df::Layers;

TEST(Layers, MasksRefuseNamesTheTableLacks) {
  dftest::NameTestLayers();
  const int collider = Layers::NameToLayer("Collider"), enemy = Layers::NameToLayer("Enemy");
  ASSERT_GE(collider, 6);
  ASSERT_GE(enemy, 6);
  EXPECT_EQ(Layers::GetMask({"Collider", "Enemy"}), (1u << collider) | (1u << enemy));
  EXPECT_EQ(Layers::AllExcept({"Default"}), ~1u);
  for (const char* bad : {"Colider", "", "collider", "Stealth"}) {
    EXPECT_THROW(Layers::GetMask({"Collider", bad}), std::invalid_argument) << '"' << bad << '"';
    EXPECT_THROW(Layers::AllExcept({bad}), std::invalid_argument) << '"' << bad << '"';
    EXPECT_EQ(Layers::NameToLayer(bad), -1) << '"' << bad << '"';
  }
  EXPECT_TRUE(Layers::IsKnownTag("MainCamera"));  // the engine's own
  EXPECT_TRUE(Layers::IsKnownTag("Cover"));       // registered
  EXPECT_FALSE(Layers::IsKnownTag("Crate"));
}

TEST(Layers, RegistrationKeepsTheEngineSlots) {
  dftest::NameTestLayers();
  Layers::LayerNames moved = Layers::kEngineLayers;
  moved[2] = "Collider";  // "Ignore Raycast" lives in slot 2
  EXPECT_THROW(Layers::Register(moved, {}), std::invalid_argument);
  Layers::LayerNames twice = Layers::kEngineLayers;
  twice[6] = twice[7] = "Enemy";
  EXPECT_THROW(Layers::Register(twice, {}), std::invalid_argument);
  // A refused table leaves the registered one in place.
  EXPECT_GE(Layers::NameToLayer("Collider"), 6);
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
}

}  // namespace
