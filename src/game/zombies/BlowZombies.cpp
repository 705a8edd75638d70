/*
 * Goes through the listed holders and calls Blow(false) on the zombie of each; empty entries and
 * holders without a setup or a zombie are passed over.
 */
#include "game/zombies/BlowZombies.h"

#include "engine/core/ComponentType.h"
#include "game/level/StaticZombieSetup.h"
#include "game/zombies/ZombieController.h"

DF_COMPONENT_IMPL(BlowZombies)

void BlowZombies::BlowThem() {
  for (auto& go : staticZombieSetup) {
    if (!go) continue;
    auto* setup = go->GetComponent<StaticZombieSetup>();
    if (!setup || !setup->staticZombie.zombieGO) continue;
    if (auto* z = setup->staticZombie.zombieGO->GetComponentInChildren<ZombieController>(true)) z->Blow(false);
  }
}
