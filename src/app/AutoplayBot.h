#pragma once
// --autoplay: a bot that plays through a player's own inputs only: the left stick of a
// virtual gamepad, the reload and grenade keys, and taps on the HUD's buttons. BotTactics
// makes the choices from what a player can see (BotView); this system turns them into input,
// follows the navigation mesh around obstacles, and keeps a record of every level it ends.
// It can play on: after a level complete it taps "next", after a game over "restart".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/BotScripted.h"
#include "app/BotTactics.h"
#include "app/BotView.h"
#include "app/QuietWatch.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/MathUtil.h"
#include "engine/nav/NavMeshPath.h"

namespace df {
class Engine;
class GameObject;
class Input;
}  // namespace df

struct AutoplayResult {
  int day = 0;
  bool won = false;
  float seconds = 0.0f;    // game time from the level's first frame to its end
  int stage = 0;           // stage reached (0-based)
  int stageCount = 0;
  df::Vec3 where{0.0f};    // the player's position at the end
  std::string doing;       // what the bot was doing at the end
  bool outOfTime = false;  // given up at the day limit, not lost to a death
  int weaponsPicked = 0;   // guns taken from pick-ups during the level
  // The longest stretch in which a stage target lived and nobody was hurt.
  float longestQuiet = 0.0f;
  int quietStage = 0;
  df::Vec3 quietWhere{0.0f};
};

// "day 3 won in 84.2 s", "day 3 lost in 40.1 s at stage 2 of 4 near (1.5, 47.0): doing", or
// "day 3 out of time in 300.0 s at stage ..."; "at stage 4 of 4 (cleared)" once the last
// stage's foes are all down.
std::string DescribeResult(const AutoplayResult& r);
// "day 3 quiet for 12.5 s at stage 2 near (1.5, 47.0)": the level's longest quiet stretch.
std::string DescribeQuiet(const AutoplayResult& r);

class AutoplayBot final : public df::EngineSystem {
 public:
  explicit AutoplayBot(df::Engine& engine);
  ~AutoplayBot() override;
  // Steering for the next frame is queued after this frame's callbacks have moved everyone.
  void LateUpdate(float dt) override;

  // Start from the menus, and after a won level tap "next" to play the following day (else
  // stay on the panel).
  bool playOn = false;
  // After a lost level, tap "restart".
  bool retry = false;
  // Game seconds a level may take before the bot gives it up as lost (0: no limit).
  float dayLimit = 0.0f;
  // Called once per level end, with the record also kept in results().
  std::function<void(const AutoplayResult&)> onLevelEnd;

  const std::vector<AutoplayResult>& results() const { return _results; }
  const BotView& view() const { return _view; }
  const BotIntent& intent() const { return _intent; }

 private:
  void Steer(df::Input& input, float h, float v);
  void Press(df::Input& input, int key);
  void StickToward(const df::Vec3& goal, bool direct, float& h, float& v);
  df::Vec3 AroundBarrier(const df::Vec3& goal);
  static bool BeyondBarrier(const BotCoverSpot& spot, const df::Vec3& goal);
  df::Vec3 ClearOfCovers(const df::Vec3& corner, const df::Vec3& goal) const;
  void Unstick(float dt, bool moving, float& h, float& v);
  void AfterLevel(df::Input& input, float realDt);
  bool TapButton(df::Input& input, const char* panelPath);
  bool Tap(df::Input& input, df::GameObject& button);
  void AtMenu(df::Input& input, float realDt);
  void Record(bool won, bool outOfTime);
  void TraceIntent();

  df::Engine& _engine;
  BotView _view;
  ScriptedPlayLists _scriptedLists;
  BotTactics _tactics;
  BotIntent _intent;
  QuietWatch _quiet;
  std::vector<AutoplayResult> _results;
  df::NavMeshPath _path;
  bool _padAdded = false;
  float _h = 0.0f, _v = 0.0f;
  int _heldKey = -1;          // a key pressed last frame, released this one
  bool _inLevel = false;      // the level seen last frame
  bool _ended = false;        // this level's end is recorded
  bool _holdingPicked = false;  // a picked-up gun was in hand last frame
  int _weaponsPicked = 0;
  float _levelStart = 0.0f;
  float _sinceEnd = 0.0f;     // real seconds on the end panel
  int _taps = 0;
  float _atMenu = 0.0f;       // real seconds the main menu has been waiting
  float _lesson = 0.0f;       // real seconds the grenade lesson has been waiting
  df::Vec3 _stallGoal{0.0f};  // the goal the stall clock measures progress toward
  float _bestDistance = 0.0f;
  float _stalled = 0.0f;      // seconds without getting nearer to the goal
  static constexpr float kGiveUpAfter = 4.0f;
  // Pushing the stick without moving, whatever the goal: two goals taking turns (a detour
  // and the way on) would each restart the stall clock above, for good.
  df::Vec3 _stillAt{0.0f};
  float _still = 0.0f;
  // Cosine of the widest angle between the way to the goal and a barrier's facing at which
  // the bot in front of it steps round its end first (45 degrees; cover catches within 30).
  static constexpr float kAroundBarrierCos = 0.707f;
  // How far to the side of a barrier's spot the player is clear of its end.
  static constexpr float kAroundClear = 2.4f;
  std::optional<BotCoverSpot> _around;  // the barrier being stepped round, and which way
  float _aroundSide = 1.0f;
  float _sidestep = 0.0f;     // seconds left of a sidestep around whatever blocks the path
  float _sidestepSign = 1.0f;
  int _sidesteps = 0;         // sidesteps tried toward this goal
  const char* _tracedWhy = "";  // the intent last written to the debug log
  float _tracedAt = 0.0f;
};
