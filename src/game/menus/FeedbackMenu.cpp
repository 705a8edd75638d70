/*
 * Keeps the pop-up hidden from Awake until a gift opens it, and hides it again with a sound on
 * closing.
 */
#include "game/menus/FeedbackMenu.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/MakeNoise.h"

DF_COMPONENT_IMPL(FeedbackMenu)

void FeedbackMenu::Awake() {
  if (feedbackMenu) feedbackMenu->SetActive(false);
}

void FeedbackMenu::OpenGrenadePanel() {
  if (!feedbackMenu) return;
  // Panels left on earlier go off first; the root comes on last, when the right panel is already
  // chosen.
  for (df::Transform* panel : feedbackMenu->transform().children()) panel->gameObject().SetActive(false);
  if (grenadePanel) grenadePanel->SetActive(true);
  feedbackMenu->SetActive(true);
}

void FeedbackMenu::CloseBtn() {
  if (MakeNoise* noise = df::TheWorld().FindObjectOfType<MakeNoise>()) noise->PlaySFX(SoundId::PanelClosed, 1.0f);
  if (feedbackMenu) feedbackMenu->SetActive(false);
}
