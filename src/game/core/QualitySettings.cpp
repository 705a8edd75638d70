/*
 * Puts the saved quality index into effect, with SetQuality as the one place that applies it.
 * ChangeQuality and OnFrameTime write the new index to the save record first and then call
 * SetQuality, which reads it back from there. Update measures the time between frames and hands it
 * to OnFrameTime, which may lower the index and so start another round of timing.
 */
#include "game/core/QualitySettings.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "game/audio/HapticKind.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/VibrationController.h"
#include "game/core/GlobalVars.h"
#include "game/core/StartOperations.h"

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
  _inLevel = scene == SceneNames::Level;
  // Forgets the last time stamp, so the gap across a scene change is not counted as a frame.
  _haveLastFrame = false;
  if (_inLevel) {
    if (!_firstLevelSeen) {
      // Set before the conditions are tested, so only the first level start of this component can
      // arm the timing.
      _firstLevelSeen = true;
      const df::Application* app = df::Engine::Current().GetService<df::Application>();
      const StartOperations* start = df::TheWorld().FindObjectOfType<StartOperations>(true);
      if (app && app->softwareRasteriser && start && start->startedFresh()) WatchFrameTimes();
    }
    _frameTimes.Restart();
  }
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
    // The lists may be shorter than the index range or hold empty entries; then the current
    // pipeline stays and only the mip limit changes.
    if (list && q >= 0 && q < static_cast<int>(list->size()) && (*list)[static_cast<size_t>(q)]) {
      render->SetPipeline(*(*list)[static_cast<size_t>(q)]);
    }
  }
  render->SetTextureMipLimit(MipLimitFor(q));
}

void QualitySettings::ChangeQuality(int ind) {
  if (!globalVars || !globalVars->gameData) return;
  if (ind == globalVars->gameData->qualityInd) return;
  _watchFrameTimes = false;  // the player's choice stands
  if (globalVars->vibrationController) globalVars->vibrationController->Vibrate(HapticKind::SoftImpact);
  globalVars->gameData->qualityInd = ind;
  if (MakeNoise* noise = df::TheWorld().FindObjectOfType<MakeNoise>()) noise->PlaySFX(SoundId::ButtonSelect, 1.0f);
  // Applies the menu's pipeline, as the choice is made there; the level's own list is read at the
  // next SetQuality for a level.
  SetQuality(SceneNames::Menu);
}

void QualitySettings::Update() {
  if (!_watchFrameTimes || !_inLevel) {
    _haveLastFrame = false;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // The first frame after a reset only stores its time, as there is nothing yet to subtract from.
  if (_haveLastFrame) OnFrameTime(std::chrono::duration<double>(now - _lastFrame).count());
  _lastFrame = now;
  _haveLastFrame = true;
}

void QualitySettings::OnFrameTime(double seconds) {
  if (!_watchFrameTimes || !_inLevel || !globalVars || !globalVars->gameData) return;
  const FrameTimeCheck::Verdict verdict = _frameTimes.AddFrame(seconds);
  if (verdict == FrameTimeCheck::Verdict::Measuring) return;
  int& quality = globalVars->gameData->qualityInd;
  const double ms = _frameTimes.medianSeconds() * 1000.0;
  // Index 0 has no lower step, so timing ends there whatever the verdict.
  if (verdict == FrameTimeCheck::Verdict::Holds || quality <= 0) {
    df::LogInfo("graphics quality " + std::to_string(quality) + " holds: frames take " + std::to_string(ms) + " ms");
    _watchFrameTimes = false;
    return;
  }
  df::LogInfo("frames take " + std::to_string(ms) + " ms at graphics quality " + std::to_string(quality) +
              "; stepping down to " + std::to_string(quality - 1));
  // The reference points into the save record, so the lower index is stored before SetQuality
  // reads it. From 2 this can happen twice: 2 to 1, then 1 to 0.
  --quality;
  SetQuality(SceneNames::Level);  // times the new quality from a fresh warm-up
}
