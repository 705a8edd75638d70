/*
 * Shows the weapons interface, waits for the delay, then picks the slot and fades into the level.
 */
#include "game/core/QuickStart.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/Black.h"
#include "game/core/GlobalVars.h"
#include "game/core/WeaponChoice.h"

DF_COMPONENT_IMPL(QuickStart)

void QuickStart::Start() {
  if (GlobalVars* g = df::TheWorld().FindObjectOfType<GlobalVars>(true)) g->ShowInterface(SceneNames::Weapons);
  Invoke("Go", delay);
}

void QuickStart::Go() {
  // Looked up again, since the object found in Start is not kept.
  GlobalVars* g = df::TheWorld().FindObjectOfType<GlobalVars>(true);
  if (!g) return;
  ChooseWeaponSlot(*g, slot);
  if (g->black) g->black->BlackIn("Level");
}
