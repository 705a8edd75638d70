/*
 * Leaves the weapons menu in one of two directions, each by asking the black screen to close and
 * naming the next scene. Without a black screen neither method changes the scene.
 */
#include "game/menus/WeaponMenuUI.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/MakeNoise.h"
#include "game/core/Black.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/CoinUI.h"

DF_COMPONENT_IMPL(WeaponMenuUI)

namespace {
// Looks the globals up on first use and keeps them; null as long as there are none.
GlobalVars* Vars(df::Ref<GlobalVars>& cached) {
  if (!cached) cached = globals::Vars();
  return cached.Get();
}
}  // namespace

void WeaponMenuUI::LetsGo() {
  if (GlobalVars* g = Vars(globalVars); g && g->black) g->black->BlackIn("Level");
  globals::Vibrate(1.0f, 0.2f);
}

void WeaponMenuUI::MenuBtnClicked() {
  // Back to normal speed, so a slowed or stopped clock is not carried into the main menu.
  df::GameTime().timeScale = 1.0f;
  if (MakeNoise* noise = df::TheWorld().FindObjectOfType<MakeNoise>()) noise->PlaySFX(SoundId::Start, 1.0f);
  globals::Vibrate(HapticKind::SoftImpact);
  GlobalVars* g = Vars(globalVars);
  if (!g) return;
  // Cleared before the scene change begins, so the main menu is not entered with a restart still
  // requested.
  g->restartLevel = false;
  if (g->black) g->black->BlackIn("Menu");
}
