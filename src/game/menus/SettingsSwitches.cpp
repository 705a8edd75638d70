// The three switches of the settings panel. Each does nothing without a save record.
#include "engine/audio/AudioListener.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/MakeNoise.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/HapticBtn.h"
#include "game/menus/LeftRightHandBtn.h"
#include "game/menus/SoundBtn.h"

DF_COMPONENT_IMPL(SoundBtn)
DF_COMPONENT_IMPL(HapticBtn)
DF_COMPONENT_IMPL(LeftRightHandBtn)

namespace {

// Fills the caller's cached reference on first use and looks again as long as it is empty. Null
// means there is no save record yet, and each switch then returns without changing anything.
GameDatas* Record(df::Ref<GlobalVars>& g) {
  if (!g) g = globals::Vars();
  return g && g->gameData ? g->gameData.get() : nullptr;
}

void Click(df::Ref<MakeNoise>& noise) {
  if (!noise) noise = df::TheWorld().FindObjectOfType<MakeNoise>();
  if (noise) noise->PlaySFX(SoundId::ButtonSelect, 1.0f);
}

// Entry 0 is the look for a true flag and entry 1 the look for a false one. A short list or an
// empty reference is skipped.
void ShowLook(const std::vector<df::Ref<df::GameObject>>& looks, bool first) {
  if (looks.size() > 0 && looks[0]) looks[0]->SetActive(first);
  if (looks.size() > 1 && looks[1]) looks[1]->SetActive(!first);
}

}  // namespace

void SoundBtn::OnEnable() { Refresh(); }

// The flag is flipped before Refresh because Refresh reads it back from the record. The click
// comes last, so switching the sound on restores the volume in time for the click to be heard.
void SoundBtn::SoundOnOFF() {
  GameDatas* d = Record(globalVars);
  if (!d) return;
  globals::Vibrate(HapticKind::SoftImpact);
  d->soundOn = !d->soundOn;
  Refresh();
  Click(makeNoise);
}

// Also runs on every enable, so the look and the master volume follow the saved flag and not only
// the last press.
void SoundBtn::Refresh() {
  GameDatas* d = Record(globalVars);
  if (!d) return;
  ShowLook(soundOnOff, d->soundOn);
  df::AudioListener::SetVolume(d->soundOn ? 1.0f : 0.0f);
}

void HapticBtn::OnEnable() { Refresh(); }

void HapticBtn::HapticOnOFF() {
  GameDatas* d = Record(globalVars);
  if (!d) return;
  d->haptic = !d->haptic;
  Refresh();
  Click(makeNoise);
  // Comes after Refresh, unlike in the other two switches, so the request is made with the haptics
  // already in their new state.
  globals::Vibrate(HapticKind::SoftImpact);
}

void HapticBtn::Refresh() {
  GameDatas* d = Record(globalVars);
  if (!d) return;
  ShowLook(hapticOnOff, d->haptic);
  df::Haptics::Get().SetActive(d->haptic);
}

// Remembers the x offsets as laid out. This has to happen before the first Refresh, which
// overwrites them and, for the left hand, stores them negated.
void LeftRightHandBtn::Awake() {
  if (!grenadeRect) return;
  grenadeRectX = grenadeRect->anchoredPosition.x;
  if (reloadRect) reloadRectX = reloadRect->anchoredPosition.x;
  if (pauseRect) pauseRectX = pauseRect->anchoredPosition.x;
}

void LeftRightHandBtn::OnEnable() { Refresh(); }

void LeftRightHandBtn::LeftRightHand() {
  GameDatas* d = Record(globalVars);
  if (!d) return;
  globals::Vibrate(HapticKind::SoftImpact);
  d->leftHand = !d->leftHand;
  Refresh();
  Click(makeNoise);
}

void LeftRightHandBtn::Refresh() {
  GameDatas* d = Record(globalVars);
  if (!d) return;
  ShowLook(leftRightOnOff, d->leftHand);
  // The three controls move together or not at all; the look above is updated either way.
  if (!grenadeRect || !reloadRect || !pauseRect) return;
  // The anchor sits on the right edge for the left hand and on the left edge otherwise, and the
  // sign mirrors the offset. A remembered x of 120 becomes -120 from the right edge. Starting from
  // the remembered value keeps repeated calls from flipping it back, and y is left alone.
  const df::Vec2 corner = d->leftHand ? df::Vec2(1.0f, 0.0f) : df::Vec2(0.0f, 0.0f);
  const float sign = d->leftHand ? -1.0f : 1.0f;
  auto place = [&](df::RectTransform& r, float x) {
    r.anchorMin = r.anchorMax = corner;
    r.anchoredPosition.x = sign * x;
  };
  place(*grenadeRect, grenadeRectX);
  place(*reloadRect, reloadRectX);
  place(*pauseRect, pauseRectX);
}
