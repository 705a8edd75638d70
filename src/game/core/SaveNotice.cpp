#include "game/core/SaveNotice.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/StartOperations.h"

DF_COMPONENT_IMPL(SaveNotice)

void SaveNotice::Awake() { TakeDown(); }

// The log has the paths; the screen gets the reason alone, which the save's messages put last
// ("cannot write .../prefs.json.tmp-1-0: the disk is full").
std::string SaveNotice::Message(const std::string& problem) {
  if (problem.find("another copy of the game") != std::string::npos) {
    return "Progress is not saved: the game is already running";
  }
  const size_t colon = problem.rfind(": ");
  return "Progress could not be saved: " + (colon == std::string::npos ? problem : problem.substr(colon + 2));
}

void SaveNotice::Update() {
  df::Engine& e = df::Engine::Current();
  const double now = e.time.realtimeSinceStartup();
  if (_shown) {
    if (Up() && now >= _hideAt) TakeDown();
    return;
  }
  const StartOperations* saves = e.world.FindObjectOfType<StartOperations>(true);
  if (!saves || saves->saveProblem().empty()) return;
  _shown = true;  // once: the log has every later failure
  _hideAt = now + showSeconds;
  PutUp(Message(saves->saveProblem()));
}
