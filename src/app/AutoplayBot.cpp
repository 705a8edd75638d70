#include "app/AutoplayBot.h"

#include "app/BotScripted.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/camera/FPSTargetCollider.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalVars.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelSession.h"
#include "game/menus/WeaponMenuWeaponUI.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace {
constexpr int kBotPad = 9000;          // an instance id no real pad uses
constexpr std::int64_t kBotFinger = 9001;

float Flat(const df::Vec3& a, const df::Vec3& b) { return glm::length(df::Vec3(a.x - b.x, 0.0f, a.z - b.z)); }

// In first-person play the stick moves the crosshair: put it on the chest of the nearest
// shown, living stage character. The pad's dead zone is rescaled away on the way in.
bool FirstPersonAim(LevelSession& session, const df::Input& input, const PlayerController& player, float& h,
                    float& v) {
  const df::Vec3 at = player.transform().position();
  const df::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : session.StageTargets()) {
    const df::GameObject* t = ref.Get();
    if (!t || !t->activeInHierarchy()) continue;
    if (auto* e = t->GetComponent<EnemyController>(); e && e->_enemyState == EnemyState::Dead) continue;
    if (auto* z = t->GetComponent<ZombieController>(); z && z->_zombieState == ZombieState::Death) continue;
    const float d = glm::length(t->transform().position() - at);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  if (!best) return false;
  // The chest's hit zone when the character has one.
  df::Vec3 point = best->transform().position() + df::Vec3(0.0f, 1.3f, 0.0f);
  static std::vector<FPSTargetCollider*> zones;
  zones.clear();
  best->GetComponentsInChildren(zones);
  for (const FPSTargetCollider* z : zones) {
    if (z->bodyPart != TargetBodyPart::Body) continue;
    const df::BoxCollider* box = z->GetComponent<df::BoxCollider>();
    point = z->transform().TransformPoint(box ? box->center : df::Vec3(0.0f));
    break;
  }
  df::Vec2 aim(0.0f);
  if (!player.FpsInputToward(point, aim)) return false;
  const float m = glm::length(aim);
  if (m > 1e-4f) aim *= (input.padDeadZone + m * (1.0f - input.padDeadZone)) / m;
  h = aim.x;
  v = aim.y;
  return true;
}
}  // namespace

std::string DescribeResult(const AutoplayResult& r) {
  char line[256];
  if (r.won) {
    std::snprintf(line, sizeof line, "day %d won in %.1f s", r.day, r.seconds);
  } else {
    // Past the last stage the index has moved on, but the player is still at the last stage's
    // end, with the way out open.
    const bool cleared = r.stageCount > 0 && r.stage >= r.stageCount;
    const int stage = cleared ? r.stageCount : r.stage + 1;
    std::snprintf(line, sizeof line, "day %d %s in %.1f s at stage %d of %d%s near (%.1f, %.1f): %s", r.day,
                  r.outOfTime ? "out of time" : "lost", r.seconds, stage, r.stageCount, cleared ? " (cleared)" : "",
                  r.where.x, r.where.z, r.doing.c_str());
  }
  return line;
}

std::string DescribeQuiet(const AutoplayResult& r) {
  char line[160];
  std::snprintf(line, sizeof line, "day %d quiet for %.1f s at stage %d near (%.1f, %.1f)", r.day, r.longestQuiet,
                r.quietStage + 1, r.quietWhere.x, r.quietWhere.z);
  return line;
}

AutoplayBot::AutoplayBot(df::Engine& engine) : _engine(engine) {
  _engine.AddSystem(*this);
  _path.corners.reserve(df::NavMesh::kMaxPathCorners);
  _path.polygons.reserve(df::NavMesh::kMaxPathPolygons);
  _view.Reserve();
  PrepareScriptedPlay(_scriptedLists);
  // The bot judges a line of fire as a player does, by looking: scenery only.
  _tactics.clearLine = [](const df::Vec3& from, const df::Vec3& to) {
    const df::Vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    df::RaycastHit hit;
    return !df::Physics::Raycast(from, d / length, hit, length, RayMasks::kScenery);
  };
}

AutoplayBot::~AutoplayBot() { _engine.RemoveSystem(*this); }

void AutoplayBot::StickToward(const df::Vec3& goal, bool direct, float& h, float& v) {
  const df::Vec3 from = _view.player;
  df::Vec3 aim = goal;
  if (!direct) {
    // The first corner of a path around whatever stands in the way.
    if (df::NavMeshSystem* nav = df::NavMeshSystem::Find(); nav && nav->CalculatePath(from, goal, _path)) {
      for (const df::Vec3& c : _path.corners) {
        if (Flat(c, from) > 0.3f) {
          aim = c;
          break;
        }
      }
    }
  }
  if (!direct) aim = ClearOfCovers(aim, goal);
  df::Vec3 dir(aim.x - from.x, 0.0f, aim.z - from.z);
  if (glm::dot(dir, dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // The player walks relative to the camera: forward is the camera's flattened forward.
  df::Vec3 f = _view.cameraForward;
  f.y = 0.0f;
  f = glm::dot(f, f) > 1e-6f ? glm::normalize(f) : df::Vec3(0, 0, 1);
  const df::Vec3 r(f.z, 0.0f, -f.x);
  h = glm::dot(dir, r);
  v = glm::dot(dir, f);
}

// A path corner at the end of a barrier lies at the edge of its cover volume, where walking
// on catches the player in cover: such a corner moves out to the side, clear of the volume,
// unless that cover is where the bot is going.
df::Vec3 AutoplayBot::ClearOfCovers(const df::Vec3& corner, const df::Vec3& goal) const {
  constexpr float kClear = 2.1f;  // half a wide barrier, the player's radius and a margin
  df::Vec3 out = corner;
  for (const BotCoverSpot& c : _view.covers) {
    if (Flat(c.position, goal) < 1.0f) continue;
    const df::Vec3 right(c.forward.z, 0.0f, -c.forward.x);
    const df::Vec3 barrier = c.position + c.forward * 0.75f;
    const df::Vec3 d(out.x - barrier.x, 0.0f, out.z - barrier.z);
    const float side = glm::dot(d, right);
    if (std::abs(glm::dot(d, c.forward)) > 1.6f || std::abs(side) >= kClear) continue;
    out += right * ((side >= 0.0f ? kClear : -kClear) - side);
  }
  return out;
}

// Whether `goal` lies past the far face of the barrier in front of `spot` (its block stands
// 0.75 m ahead of the spot and is 0.6 m deep); a goal short of it needs no way round.
bool AutoplayBot::BeyondBarrier(const BotCoverSpot& spot, const df::Vec3& goal) {
  const df::Vec3 d(goal.x - spot.position.x, 0.0f, goal.z - spot.position.z);
  return glm::dot(d, spot.forward) > 1.2f;
}

// At a cover spot with the goal beyond its barrier, pushing on toward the goal would only
// hold the player in cover: he steps out sideways along the barrier first.
df::Vec3 AutoplayBot::AroundBarrier(const df::Vec3& goal) {
  // Once started round a barrier's end, keep on that way until clear of it: at the edge of
  // the zone the step-out and the path would otherwise take turns, a step each way, for good.
  if (_around) {
    const df::Vec3 right(_around->forward.z, 0.0f, -_around->forward.x);
    const df::Vec3 d(_view.player.x - _around->position.x, 0.0f, _view.player.z - _around->position.z);
    const bool clear = std::abs(glm::dot(d, right)) > kAroundClear || glm::dot(d, _around->forward) > 0.9f ||
                       !BeyondBarrier(*_around, goal);
    if (!clear) return _view.player + right * (_aroundSide * 2.0f) - _around->forward * 0.3f;
    _around.reset();
  }
  // In front of a barrier: within its width (about 2.6 m) and a step or two of its face; in
  // cover, the nearest barrier whatever the step.
  const BotCoverSpot* spot = nullptr;
  float nearest = _view.covered ? 2.5f : 1e9f;
  for (const BotCoverSpot& c : _view.covers) {
    const df::Vec3 d(_view.player.x - c.position.x, 0.0f, _view.player.z - c.position.z);
    const df::Vec3 right(c.forward.z, 0.0f, -c.forward.x);
    const float along = glm::dot(d, c.forward);
    const bool inFront = std::abs(glm::dot(d, right)) < 1.6f && along > -1.6f && along < 0.9f;
    const float distance = glm::length(d);
    if ((inFront || _view.covered) && distance < nearest) {
      nearest = distance;
      spot = &c;
    }
  }
  if (!spot || !BeyondBarrier(*spot, goal)) return goal;
  const df::Vec3 toGoal(goal.x - _view.player.x, 0.0f, goal.z - _view.player.z);
  // Out of cover, only a push nearly straight at the barrier would catch the player; a goal
  // off to one side is left to the path, which rounds whichever end is shorter.
  if (!_view.covered && glm::dot(glm::normalize(toGoal), spot->forward) < kAroundBarrierCos) return goal;
  const df::Vec3 right(spot->forward.z, 0.0f, -spot->forward.x);
  // Out by the barrier's nearer end: heading for the goal's side from near one end would
  // cross the whole face and be pulled back by the path, over and over.
  const float offCentre = glm::dot(_view.player - spot->position, right);
  const float toward = std::abs(offCentre) > 0.3f ? offCentre : glm::dot(toGoal, right);
  _aroundSide = toward >= 0.0f ? 1.0f : -1.0f;
  // Unless something stands at that end (a parked car against the barrier): the other, then.
  if (_tactics.clearLine) {
    const df::Vec3 knee(0.0f, 0.5f, 0.0f);
    auto open = [&](float side) {
      return _tactics.clearLine(_view.player + knee, _view.player + right * (side * kAroundClear) + knee);
    };
    if (!open(_aroundSide) && open(-_aroundSide)) _aroundSide = -_aroundSide;
  }
  _around = *spot;
  return _view.player + right * (_aroundSide * 2.0f) - spot->forward * 0.3f;
}

// A player who walks into a corner steers sideways for a moment, and gives up on a place he
// cannot get nearer to; so does the bot.
void AutoplayBot::Unstick(float dt, bool moving, float& h, float& v) {
  if (!moving || _view.covered || Flat(_stillAt, _view.player) > 0.5f) {
    _stillAt = _view.player;
    _still = 0.0f;
  } else {
    _still += dt;
  }
  if (_still > 2.0f && _sidestep <= 0.0f) {
    _sidestep = 1.2f;
    _sidestepSign = -_sidestepSign;
    _still = 0.0f;
  }
  const float distance = Flat(_intent.goal, _view.player);
  if (!moving || _view.covered || Flat(_intent.goal, _stallGoal) > 0.5f) {
    _stallGoal = _intent.goal;
    _bestDistance = distance;
    _stalled = 0.0f;
    _sidesteps = 0;
    if (!moving) _sidestep = 0.0f;
  } else if (distance < _bestDistance - 0.3f) {
    _bestDistance = distance;
    _stalled = 0.0f;
  } else {
    _stalled += dt;
  }
  if (_stalled > kGiveUpAfter) {
    _tactics.Unreachable(_intent.goal, _view.time);
    _stalled = 0.0f;
    _bestDistance = distance;
  } else if (_stalled > 1.5f && _sidestep <= 0.0f && std::fmod(_stalled, 1.5f) < dt) {
    // Each try goes farther than the last, so turns to either side do not cancel out
    // against a wide obstacle.
    _sidestep = std::min(0.7f + 0.6f * static_cast<float>(_sidesteps), 3.0f);
    _sidestepSign = -_sidestepSign;
    ++_sidesteps;
  }
  if (_sidestep > 0.0f && moving && !_view.covered) {
    _sidestep -= dt;
    const float sh = h, sv = v;
    h = 0.4f * sh + _sidestepSign * sv;
    v = 0.4f * sv - _sidestepSign * sh;
  }
}

bool AutoplayBot::TapButton(df::Input& input, const char* path) {
  GameUIManager* hud = _engine.world.FindObjectOfType<GameUIManager>();
  df::UiAnimator* panel = nullptr;
  if (hud) panel = std::string_view(path).starts_with("Day") ? hud->levelCompletedAnimator.Get() : hud->gameOverAnimator.Get();
  if (!panel || !panel->gameObject().activeInHierarchy()) return false;
  df::Transform* t = panel->transform().Find(std::string_view(path).substr(std::string_view(path).find('/') + 1));
  return t && Tap(input, t->gameObject());
}

bool AutoplayBot::Tap(df::Input& input, df::GameObject& button) {
  df::RectTransform* rt = button.GetComponent<df::RectTransform>();
  if (!rt || !button.activeInHierarchy()) return false;
  const df::Vec2 c = rt->ScreenRect().center();
  input.Queue(df::InputEvent::Pointer(df::InputEvent::Type::PointerDown, kBotFinger, c));
  input.Queue(df::InputEvent::Pointer(df::InputEvent::Type::PointerUp, kBotFinger, c));
  return true;
}

// Before the first day and between days the game may stop at the main menu (early days,
// upgrade reminders) or the weapons menu: play on.
void AutoplayBot::AtMenu(df::Input& input, float realDt) {
  if (!playOn || (!_results.empty() && !_results.back().won)) return;
  GlobalVars* g = _engine.world.FindObjectOfType<GlobalVars>(true);
  df::GameObject* menu = g ? g->menuUI.Get() : nullptr;
  // A check-in calendar that opened by itself is closed, an upgrade reminder skipped;
  // otherwise the menu's play button.
  df::Transform* play = nullptr;
  if (menu && menu->activeInHierarchy()) {
    for (const char* name : {"CheckinPanel/Box/Close", "CheckinPanel/Close", "UpgradeSkip", "Play", "PlayButton"}) {
      df::Transform* t = menu->transform().Find(name);
      if (t && t->gameObject().activeInHierarchy()) {
        play = t;
        break;
      }
    }
  }
  // The weapons menu waits for a card: the first, the weapon a new player gets.
  if (!play) {
    std::vector<WeaponMenuWeaponUI*> cards;
    _engine.world.FindObjectsOfType<WeaponMenuWeaponUI>(cards);
    for (WeaponMenuWeaponUI* card : cards) {
      if (card->gameObject().name == "Card0" && card->gameObject().activeInHierarchy()) play = &card->transform();
    }
  }
  if (!play) {
    _atMenu = 0.0f;
    return;
  }
  _atMenu += realDt;
  if (_atMenu > 1.5f) {
    Tap(input, play->gameObject());
    _atMenu = 0.0f;
  }
}

void AutoplayBot::AfterLevel(df::Input& input, float realDt) {
  _sinceEnd += realDt;
  // The panel plays in for a moment; tap once it has settled, again if the first was early.
  if (_sinceEnd < 2.5f + 1.5f * static_cast<float>(_taps)) return;
  const bool won = !_results.empty() && _results.back().won;
  if (won && playOn) {
    if (TapButton(input, "DayCompletePanel/Box/Next")) ++_taps;
  } else if (!won && retry) {
    if (TapButton(input, "GameOverPanel/Box/Restart")) ++_taps;
  }
}

void AutoplayBot::LateUpdate(float dt) {
  df::Input* input = _engine.GetService<df::Input>();
  if (!input) return;
  if (_heldKey >= 0) {
    input->Queue(df::InputEvent::KeyRelease(static_cast<df::Key>(_heldKey)));
    _heldKey = -1;
  }
  ReadBotView(_engine.world, _view);
  if (_view.inLevel && !_inLevel) {
    // A new level (or the same one restarted).
    _tactics.Reset();
    _ended = false;
    _taps = 0;
    _sinceEnd = 0.0f;
    _levelStart = _view.time;
    _weaponsPicked = 0;
    _holdingPicked = false;
    _quiet.Reset();
    _around.reset();
  }
  if (!_ended) _quiet.Look(_view);
  if (_view.inLevel) {
    if (_view.weaponPicked && !_holdingPicked) ++_weaponsPicked;
    _holdingPicked = _view.weaponPicked;
  }
  _inLevel = _view.inLevel;
  if (!_view.inLevel) {
    Steer(*input, 0.0f, 0.0f);
    AtMenu(*input, _engine.time.unscaledDeltaTime);
    return;
  }
  if (!_view.levelFinished && !_ended && dayLimit > 0.0f && _view.time - _levelStart > dayLimit) {
    Record(false, true);
  }
  if (_ended && !_view.levelFinished) {
    // Given up at the day limit: the level stays as it is, the stick let go.
    Steer(*input, 0.0f, 0.0f);
    return;
  }
  if (_view.levelFinished) {
    if (!_ended) Record(!_view.playerDead, false);
    Steer(*input, 0.0f, 0.0f);
    AfterLevel(*input, _engine.time.unscaledDeltaTime);
    return;
  }

  // The grenade lesson holds the player still until a grenade is thrown: tap the button.
  if (LevelSession* session = _engine.GetService<LevelSession>(); session && session->Hud() &&
                                                                 session->Hud()->GrenadeHintShown()) {
    _lesson += _engine.time.unscaledDeltaTime;
    GlobalVars* g = _engine.world.FindObjectOfType<GlobalVars>(true);
    df::Transform* button = g && g->gameUI ? g->gameUI->transform().Find("Grenade") : nullptr;
    if (_lesson > 1.0f && button && button->gameObject().activeInHierarchy()) {
      Tap(*input, button->gameObject());
      _lesson = 0.0f;
    }
  }

  // On a rail the stick moves the crosshair instead of the player.
  if (LevelSession* session = _engine.GetService<LevelSession>()) {
    if (PlayerController* player = session->Player(); player && player->fpsMode) {
      float h = 0.0f, v = 0.0f;
      FirstPersonAim(*session, *input, *player, h, v);
      Steer(*input, h, v);
      return;
    }
  }
  _intent = _tactics.Decide(_view, df::NavMeshSystem::Find());
  if (LevelSession* session = _engine.GetService<LevelSession>()) {
    if (auto scripted = ScriptedPlayIntent(_view, *session, _intent, _engine.world, _scriptedLists)) _intent = *scripted;
  }
  float h = 0.0f, v = 0.0f;
  bool moving = false;
  if (_intent.move && Flat(_intent.goal, _view.player) > _intent.stopDistance) {
    StickToward(AroundBarrier(_intent.goal), _intent.direct, h, v);
    moving = true;
  }
  Unstick(dt, moving, h, v);
  Steer(*input, h, v);
  TraceIntent();
  if (_intent.grenade) {
    Press(*input, static_cast<int>(df::Key::G));
  } else if (_intent.reload) {
    Press(*input, static_cast<int>(df::Key::R));
  }
}

// At --log-level debug, a line whenever the bot changes its mind and every few seconds
// besides: where a stalled run went wrong is read from these.
void AutoplayBot::TraceIntent() {
  if (!df::LogEnabled(df::LogLevel::Debug)) return;
  if (_intent.why == _tracedWhy && _view.time - _tracedAt < 3.0f) return;
  _tracedWhy = _intent.why;
  _tracedAt = _view.time;
  // The nearest foe, which most choices turn on.
  const BotFoe* near = nullptr;
  for (const BotFoe& f : _view.foes) {
    if (!near || Flat(f.position, _view.player) < Flat(near->position, _view.player)) near = &f;
  }
  char foe[96] = "";
  if (near) {
    std::snprintf(foe, sizeof foe, ", nearest %s at (%.1f, %.1f)%s%s", near->zombie ? "zombie" : "enemy", near->position.x,
                  near->position.z, near->awake ? "" : " asleep", near->inCover ? " in cover" : near->down ? " down" : "");
  }
  char line[320];
  std::snprintf(line, sizeof line, "bot frame %ld %.1f s stage %d at (%.1f, %.1f) health %.0f bullets %d+%d foes %zu%s%s%s: %s -> (%.1f, %.1f) stick (%.2f, %.2f)",
                static_cast<long>(_engine.time.frameCount), _view.time - _levelStart, _view.stage + 1, _view.player.x, _view.player.z, _view.health, _view.loaded,
                _view.reserve, _view.foes.size(), foe, _view.covered ? " in cover" : "", _view.targeted ? " targeting" : "",
                _intent.why, _intent.goal.x, _intent.goal.z, _h, _v);
  df::LogDebug(line);
}

void AutoplayBot::Record(bool won, bool outOfTime) {
  _ended = true;
  AutoplayResult r;
  GlobalVars* g = _engine.world.FindObjectOfType<GlobalVars>(true);
  r.day = g ? g->currentLevelInd : 0;
  r.won = won;
  r.outOfTime = outOfTime;
  r.seconds = _view.time - _levelStart;
  r.stage = _view.stage;
  r.stageCount = _view.stageCount;
  r.where = _view.player;
  r.doing = _intent.why;
  r.weaponsPicked = _weaponsPicked;
  r.longestQuiet = _quiet.longest;
  r.quietStage = _quiet.stage;
  r.quietWhere = _quiet.where;
  _results.push_back(r);
  if (onLevelEnd) onLevelEnd(r);
}

void AutoplayBot::Press(df::Input& input, int key) {
  input.Queue(df::InputEvent::KeyPress(static_cast<df::Key>(key)));
  _heldKey = key;
}

void AutoplayBot::Steer(df::Input& input, float h, float v) {
  if (!_padAdded) {
    input.Queue(df::InputEvent::PadConnect(kBotPad, true));
    _padAdded = true;
  }
  const float length = std::sqrt(h * h + v * v);
  if (length > 1.0f) {
    h /= length;
    v /= length;
  }
  if (h != _h) input.Queue(df::InputEvent::PadMove(kBotPad, df::PadAxis::LeftX, h));
  // Pads report +y down.
  if (v != _v) input.Queue(df::InputEvent::PadMove(kBotPad, df::PadAxis::LeftY, -v));
  _h = h;
  _v = v;
}
