// The settings panel, the web pages and sharing of the main menu.
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiAnimator.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/core/QualitySettings.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuUI.h"

namespace {
// Fetched anew on each call and may be null, so each handler below tests the result before using
// it.
df::Application* App() { return df::Engine::Current().GetService<df::Application>(); }
}  // namespace

// Toggles the panel. An open one only gets the "Out" trigger and is not deactivated here, while a
// closed one is activated. The vibration comes before the null test, so the button answers even
// without a panel.
void MenuUI::SettingsMenu() {
  globals::Vibrate(HapticKind::SoftImpact);
  if (!settingsMenu) return;
  if (IsOpen(settingsMenu)) settingsMenu->SetTrigger("Out");
  else settingsMenu->gameObject().SetActive(true);
}

void MenuUI::QualityBtn(int ind) {
  GlobalVars* g = Vars();
  if (g && g->qualitySettings) g->qualitySettings->ChangeQuality(ind);
}

void MenuUI::OpenTermsAndConditions() {
  GlobalVars* g = Vars();
  df::Application* app = App();
  if (g && g->gameConfig && app) app->OpenURL(g->gameConfig->dynamicConfig.termsAndConditionsURL);
}

void MenuUI::OpenPrivacyPolicy() {
  GlobalVars* g = Vars();
  df::Application* app = App();
  if (g && g->gameConfig && app) app->OpenURL(g->gameConfig->dynamicConfig.privacyPolicyURL);
}

void MenuUI::RateBtn() {
  GlobalVars* g = Vars();
  df::Application* app = App();
  if (g && g->gameConfig && app) app->OpenURL(g->gameConfig->dynamicConfig.gameAndroidStoreLink);
}

// Both events go out before the checks, so a tap is counted even when the configuration or the
// application is missing and nothing gets shared.
void MenuUI::ShareBtn() {
  menuservices::SendAttributionEvent("ShareGame");
  menuservices::LogEvent("ShareBtn");
  GlobalVars* g = Vars();
  df::Application* app = App();
  if (!g || !g->gameConfig || !app) return;
  const DynamicConfig& dc = g->gameConfig->dynamicConfig;
  app->Share(dc.gameName, dc.gameAndroidStoreLink);
  // The desktop's share sheet is the clipboard: say so briefly.
  if (shareToast) {
    // Switching the toast off first makes the next call a real activation, even when it is still
    // up from an earlier tap.
    shareToast->gameObject().SetActive(false);
    shareToast->gameObject().SetActive(true);
  }
}
