#include "game/services/RewardGate.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(RewardGate)

void RewardGate::ShowRewarded(df::GameObject* go, const std::string& callbackFunction) {
  // One pending reward at a time: a newer request takes the place of the older one.
  _callBackFunction = callbackFunction;
  _callBackObject = go;
  RunVideoCallbackFunction();
}

void RewardGate::ShowInterstatial(df::GameObject* go, const std::string& callbackFunction) {
  if (callbackFunction.empty() || !go) return;
  go->SendMessage(callbackFunction);
}

void RewardGate::RunVideoCallbackFunction() {
  if (!_callBackFunction.empty() && _callBackObject) Invoke("CallFunction", 0.2f);
}

void RewardGate::CallFunction() {
  df::GameObject* target = _callBackObject.Get();
  if (!target) return;
  const std::string handler = _callBackFunction;
  _callBackObject.Reset();
  _callBackFunction.clear();
  target->SendMessage(handler);
}
