/*
 * Holds one pending reward, an object and a handler name, from the request until the message is
 * sent. ShowRewarded stores the pair and opens the panel, Countdown brings up the skip button,
 * SkipOffer closes the panel, and a delayed CallFunction delivers. Break points share none of this
 * state.
 */
#include "game/services/RewardGate.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

DF_COMPONENT_IMPL(RewardGate)

void RewardGate::Awake() {
  if (offerPanel) offerPanel->SetActive(false);
}

void RewardGate::ShowRewarded(df::GameObject* go, const std::string& callbackFunction) {
  // One pending reward at a time: a newer request takes the place of the older one.
  _callBackFunction = callbackFunction;
  _callBackObject = go;
  if (callbackFunction.empty() || !go) return;
  rewardedCount += 1;
  if (!offerPanel) {
    RunVideoCallbackFunction();
    return;
  }
  // An older countdown still running would show the button too early for the new offer.
  StopAllCoroutines();
  offerPanel->SetActive(true);
  if (skipButton) skipButton->SetActive(false);
  StartCoroutine(Countdown());
}

df::Routine RewardGate::Countdown() {
  // Real time, so the offer runs the same under slow motion or a pause.
  for (int left = offerSeconds; left > 0; --left) {
    if (offerText) offerText->text = "Reward in " + std::to_string(left) + "\u2026";
    co_await df::WaitRealSeconds(1.0);
  }
  if (offerText) offerText->text = "Reward ready";
  if (skipButton) skipButton->SetActive(true);
}

void RewardGate::SkipOffer() {
  // A hidden button means the countdown has not finished, so the call is ignored.
  if (!OfferShown() || (skipButton && !skipButton->activeSelf())) return;
  offerPanel->SetActive(false);
  RunVideoCallbackFunction();
}

bool RewardGate::OfferShown() const { return offerPanel && offerPanel->activeSelf(); }

void RewardGate::ClearPending() {
  StopAllCoroutines();
  _callBackFunction.clear();
  // With the target gone, a CallFunction already scheduled returns without sending.
  _callBackObject.Reset();
  if (offerPanel) offerPanel->SetActive(false);
}

void RewardGate::ShowInterstatial(df::GameObject* go, const std::string& callbackFunction) {
  // Nothing to show on desktop; the break point is still counted.
  interstitialCount += 1;
  if (df::LogEnabled(df::LogLevel::Debug)) df::LogDebug("reward gate: break point " + (callbackFunction.empty() ? std::string("(none)") : callbackFunction));
  if (callbackFunction.empty() || !go) return;
  go->SendMessage(callbackFunction);
}

void RewardGate::RunVideoCallbackFunction() {
  if (!_callBackFunction.empty() && _callBackObject) Invoke("CallFunction", 0.2f);
}

void RewardGate::CallFunction() {
  df::GameObject* target = _callBackObject.Get();
  if (!target) return;
  // The pair is copied and cleared before the send, so a handler that asks for another reward does
  // not have its new request wiped.
  const std::string handler = _callBackFunction;
  _callBackObject.Reset();
  _callBackFunction.clear();
  target->SendMessage(handler);
}
