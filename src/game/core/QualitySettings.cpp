#include "game/core/QualitySettings.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "game/audio/HapticKind.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/VibrationController.h"
#include "game/core/GlobalVars.h"

DF_COMPONENT_IMPL(QualitySettings)

namespace {

const std::vector<GameConfig::PipelineRef>* PipelinesFor(const GameConfig& c, SceneNames scene) {
  switch (scene) {
    case SceneNames::Menu: return &c.menuRPs;
    case SceneNames::Weapons: return &c.weaponSelectRPs;
    case SceneNames::Level: return &c.gamePlayRPs;
  }
  return nullptr;
}

}  // namespace

void QualitySettings::SetQuality(SceneNames scene) {
  if (!globalVars || !globalVars->gameData) return;
  const int q = globalVars->gameData->qualityInd;
  for (size_t i = 0; i < qualityTexts.size(); ++i) {
    df::Text* label = qualityTexts[i].Get();
    if (!label || qualityTextColors.size() < 2) continue;
    label->color = qualityTextColors[static_cast<int>(i) == q ? 1 : 0];
  }
  df::RenderSettings* render = df::RenderSettings::Current();
  if (!render) return;
  if (globalVars->gameConfig) {
    const auto* list = PipelinesFor(*globalVars->gameConfig, scene);
    if (list && q >= 0 && q < static_cast<int>(list->size()) && (*list)[static_cast<size_t>(q)]) {
      render->SetPipeline(*(*list)[static_cast<size_t>(q)]);
    }
  }
  render->SetTextureMipLimit(MipLimitFor(q));
}

void QualitySettings::ChangeQuality(int ind) {
  if (!globalVars || !globalVars->gameData) return;
  if (ind == globalVars->gameData->qualityInd) return;
  if (globalVars->vibrationController) globalVars->vibrationController->Vibrate(HapticKind::SoftImpact);
  globalVars->gameData->qualityInd = ind;
  if (MakeNoise* noise = df::TheWorld().FindObjectOfType<MakeNoise>()) noise->PlaySFX(SoundId::ButtonSelect, 1.0f);
  SetQuality(SceneNames::Menu);
}
