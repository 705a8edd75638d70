#include "game/core/MenuManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/core/Black.h"
#include "game/core/GlobalVars.h"
#include "game/core/LevelLaunch.h"
#include "game/core/QualitySettings.h"
#include "game/core/SceneryTextures.h"
#include "game/core/StartOperations.h"
#include "game/menus/MenuUI.h"

DF_COMPONENT_IMPL(MenuManager)

void MenuManager::Awake() {
  df::Engine& e = df::Engine::Current();
  e.resources.UnloadUnusedAssets();
  // Started here without the splash (--scene Menu): the record still has to be loaded first,
  // and saved at quit.
  if (!e.world.FindObjectOfType<StartOperations>(true)) e.resources.Instantiate("Boot");
  GlobalVars* g = e.world.FindObjectOfType<GlobalVars>(true);
  if (!g) {
    if (df::GameObject* made = e.resources.Instantiate("GlobalVars")) g = made->GetComponentInChildren<GlobalVars>(true);
  }
  globalVars = g;
  if (!g || !g->gameData) return;
  GameDatas& data = *g->gameData;
  // The record was brought into range when it was loaded (RepairSaveRecord), so the menu
  // reads it as it is.
  if (g->gameConfig && data.levelInd < static_cast<int>(g->gameConfig->levelOrder.size())) {
    data.randomizeLevel = false;
  }
  giveMeTheMusic = e.world.FindObjectOfType<GiveMeTheMusic>();
  if (g->qualitySettings) g->qualitySettings->SetQuality(SceneNames::Menu);
  g->ShowInterface(SceneNames::Menu);
  // A level asked for at launch is played once, as if chosen in the chapter calendar.
  LevelLaunch* launch = e.GetService<LevelLaunch>();
  const int launchLevel = launch ? launch->level : 0;
  if (launch) {
    launch->level = 0;
    launch->takeDefaultWeapon = launchLevel > 0;
  }
  if (data.levelInd > 2 && launchLevel == 0) {
    if (g->gameConfig) SetSceneryTextures(*g->gameConfig, 0);
    e.resources.Instantiate("MenuEnv");
    if (g->black) g->black->BlackOut();
  } else {
    _forwarded = true;
    g->currentLevelInd = launchLevel > 0 ? launchLevel : data.levelInd;
    g->currentYear = data.year;
    if (g->black) {
      g->black->OpenScene("Weapons");
      g->black->BlackDef();
    }
  }
}

void MenuManager::Start() {
  if (giveMeTheMusic) giveMeTheMusic->PlayMusic(0);
  GlobalVars* g = globalVars.Get();
  if (!g || !g->gameData || g->checkinMenuReminder || g->gameData->levelInd < 7 || _forwarded) return;
  MenuUI* menu = g->menuUI ? g->menuUI->GetComponent<MenuUI>() : nullptr;
  if (!menu || !menu->isActiveAndEnabled()) return;
  // Once a run, the waiting gift is shown by itself; with nothing to collect it closes again.
  g->checkinMenuReminder = true;
  menu->CheckinMenu();
  if (!menu->CheckinHasGift()) menu->CheckinMenu();
}
