/*
 * Runs a table of content rules over the game's configuration and its level templates, and gathers
 * what they report as findings. Check builds a headless engine and a game runtime, runs the
 * configuration rules on the parsed GameConfig, then loads the templates one by one and runs the
 * level rules on each root. The rules share one Context holding the current rule id, file and
 * root, so the driver has to set these before it calls a rule. Header probes decide what is
 * compiled in: where a game header is absent, its rules leave the table or check less.
 */
#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "app/GameRuntime.h"
#include "engine/core/ContentError.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiAnimator.h"

#if __has_include("engine/anim/TimelinePlayer.h")
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/anim/TimelinePlayer.h"
// Left undefined when the header is absent. The preprocessor reads an undefined name in #if as 0,
// so the tests further down can be a plain #if.
#define LEVELCHECK_HAS_ANIM 1
#endif
#if __has_include("game/level/LevelManager.h")
#include "game/core/GameLayers.h"
#include "game/level/LevelNavMesh.h"
#include "engine/nav/NavGeometry.h"
#include "game/level/LevelManager.h"
#define LEVELCHECK_HAS_LEVEL_MANAGER 1
#endif
#if __has_include("game/level/StageSetup.h")
#include "game/level/StageSetup.h"
#define LEVELCHECK_HAS_STAGE_SETUP 1
#endif
#if __has_include("game/camera/FPSFollowPaths.h")
#include "game/camera/FPSFollowPaths.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#define LEVELCHECK_HAS_RAILS 1
#endif
#if __has_include("game/level/CutSceneScript.h")
#include "game/level/CutSceneScript.h"
#define LEVELCHECK_HAS_CUT_SCENES 1
#endif
#if __has_include("game/level/EventingScript.h")
#include "game/level/EventingScript.h"
#define LEVELCHECK_HAS_EVENTING 1
#endif
#if __has_include("game/player/KillPlayer.h")
#include "engine/physics/Collider.h"
#include "game/level/EnemiesDiedCallbackEvent.h"
#include "game/level/ZombiesDiedCallbackEvent.h"
#include "game/player/KillPlayer.h"
// The rules under this flag are compiled only together with LEVELCHECK_HAS_EVENTING, since
// RuleStealthLeft reads EventingScript fields.
#define LEVELCHECK_HAS_SCRIPTED_PLAY 1
#endif

namespace levelcheck {

namespace fs = std::filesystem;

// An empty path drops out together with its colon, so a whole-file finding reads "file: message".
std::string Finding::Line() const {
  std::string s = file;
  if (!path.empty()) s += ": " + path;
  return s + ": " + message;
}

namespace {

// Days of the year 2038 (not a leap year): one level per day.
constexpr int kDaysIn2038 = 365;

// State of one Check run. out refers to the vector Check returns, so a report lands there at once.
// rule, file and root describe what is being checked at the moment and are overwritten between
// calls; root is borrowed from the engine's resources.
struct Context {
  df::Engine& engine;
  df::Resources& resources;
  std::vector<Finding>& out;
  std::string rule;
  // The template being checked; null for the configuration rules.
  std::string file;
  df::GameObject* root = nullptr;
  // Names of every level template present, "Levels/Level1"...
  std::vector<std::string> templates;

  // Stamps the finding with whatever rule id is current, so a stale cx.rule would file it under
  // the wrong rule.
  void Report(const std::string& f, const std::string& path, const std::string& message) {
    out.push_back({rule, f, path, message});
  }
  void Report(const df::GameObject* go, const std::string& message) { Report(file, PathOf(go), message); }

  // Climbs the parents and puts each name in front: NextStage below Stage1 below Level1 gives
  // "Level1/Stage1/NextStage". Null gives an empty path, which Finding::Line leaves out.
  std::string PathOf(const df::GameObject* go) const {
    if (!go) return {};
    std::string p = go->name;
    for (const df::Transform* t = go->transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
  }
};

// Depth first, the object itself before its children. A rule that keeps the first match therefore
// keeps the one nearest the top of the template's order. The visitors used here read the tree and
// do not change it, which the loop over children relies on.
void Walk(df::GameObject& go, const std::function<void(df::GameObject&)>& visit) {
  visit(go);
  for (df::Transform* c : go.transform().children()) Walk(c->gameObject(), visit);
}

// Compares the registered type name exactly, so a rule can ask for a component without its C++
// type being available. RuleStageSetups asks for CameraSetup and PlayerSetup this way.
bool HasComponentNamed(const df::GameObject& go, std::string_view type) {
  for (const auto& c : go.components())
    if (c->Type().name == type) return true;
  return false;
}

// The object itself counts as part of its hierarchy. The walk goes on after a match, but the
// short-circuit spares the remaining component searches.
bool HierarchyHas(df::GameObject& go, std::string_view type) {
  bool found = false;
  Walk(go, [&](df::GameObject& g) { found = found || HasComponentNamed(g, type); });
  return found;
}

// A name some component of `go` answers when called by name.
bool AnswersHandler(const df::GameObject& go, std::string_view handler) {
  // A handler index of 0 is a valid hit; a negative result is taken as "this type has no such
  // handler".
  for (const auto& c : go.components())
    if (c->Type().FindHandler(handler) >= 0) return true;
  return false;
}

std::string ComponentList(const df::GameObject& go) {
  std::string s;
  for (const auto& c : go.components()) s += (s.empty() ? "" : ", ") + c->Type().name;
  return s.empty() ? "no components" : s;
}

// ---- configuration rules ---------------------------------------------------------------

struct ConfigView {
  std::string file;
  df::Json json;
  // True only after the file has parsed to a JSON object. The configuration rules stay silent
  // while it is false, because LoadConfig has already reported the reason.
  bool ok = false;
};

// Reports under the rule id current at the call, which Check sets to "load". A ContentError from
// resolving or reading turns into a finding and leaves ok false, so the check goes on to the
// templates.
ConfigView LoadConfig(Context& cx) {
  ConfigView v;
  try {
    const fs::path f = cx.resources.Resolve("assets", "Config/GameConfig");
    v.file = cx.resources.DisplayName(f);
    v.json = cx.resources.LoadJson(f);
    v.ok = v.json.is_object();
    if (!v.ok) cx.Report(v.file, "", "expected an object");
  } catch (const df::ContentError& e) {
    cx.Report(e.file, e.objectPath, e.detail);
  }
  return v;
}

// Gives one number per array entry and keeps the positions: an entry that is not a plain integer
// becomes -1 instead of being dropped, so index i still means levelOrder[i]. For [3, 2.0, 5] the
// result is 3, -1, 5. A config that did not load, or a missing or non-array levelOrder, gives an
// empty list.
std::vector<int> LevelOrder(const ConfigView& c) {
  std::vector<int> order;
  if (!c.ok) return order;
  auto it = c.json.find("levelOrder");
  if (it == c.json.end() || !it->is_array()) return order;
  for (const auto& e : *it) {
    int n = -1;
    bool clamped = false;
    // WholeNumber fills n and clamped before they are read, since && works left to right. A
    // clamped value is refused because n would no longer be the number in the file.
    order.push_back(df::detail::WholeNumber(e, n, clamped) && !clamped && e.is_number_integer() ? n : -1);
  }
  return order;
}

void RuleLevelOrderTemplates(Context& cx, const ConfigView& c) {
  if (!c.ok) return;
  auto it = c.json.find("levelOrder");
  if (it == c.json.end() || !it->is_array()) {
    cx.Report(c.file, "levelOrder", "missing or not an array");
    return;
  }
  const std::vector<int> order = LevelOrder(c);
  // The path counts from 0 and the message from 1: a bad levelOrder[4] is reported as level 5.
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string name = "Levels/Level" + std::to_string(order[i]);
    // Numbers below 1 are refused without a lookup. This catches the -1 that LevelOrder puts in
    // for an unreadable entry, which the message then shows as "Levels/Level-1".
    if (order[i] < 1 || !cx.resources.HasTemplate(name))
      cx.Report(c.file, "levelOrder[" + std::to_string(i) + "]",
                "level " + std::to_string(i + 1) + " names missing template \"" + name + "\"");
  }
}

void RuleWeaponSets(Context& cx, const ConfigView& c) {
  if (!c.ok) return;
  // The weapons menu indexes its sets by template number - 1: one set for every template a
  // level plays (a missing one is level-order's finding; one no level names is never offered).
  int highest = 0;
  for (int t : LevelOrder(c))
    if (t > 0 && cx.resources.HasTemplate("Levels/Level" + std::to_string(t))) highest = std::max(highest, t);
  // A missing key or a value that is not an array counts as no sets, so it is reported as soon as
  // one level plays an existing template.
  auto it = c.json.find("weaponsMenuWeapons");
  const size_t sets = it != c.json.end() && it->is_array() ? it->size() : 0;
  // The highest template number counts, not how many are in use: levels playing templates 1, 2 and
  // 7 need seven sets, and six are reported.
  if (static_cast<int>(sets) < highest)
    cx.Report(c.file, "weaponsMenuWeapons",
              std::to_string(sets) + " weapon sets for " + std::to_string(highest) + " level templates");
}

// Unreadable entries count as levels too, since LevelOrder keeps their places. 365 entries pass
// and 366 are reported; a config that did not load gives 0 and no finding.
void RuleDaysOfYear(Context& cx, const ConfigView& c) {
  const size_t n = LevelOrder(c).size();
  if (static_cast<int>(n) > kDaysIn2038)
    cx.Report(c.file, "levelOrder",
              std::to_string(n) + " levels, but 2038 has " + std::to_string(kDaysIn2038) + " days");
}

// ---- template rules --------------------------------------------------------------------

// The stage roots in play order, as the level session reads them.
std::vector<df::GameObject*> Stages(Context& cx) {
  // Stays empty when the root has no LevelManager or the header was absent at build time, and the
  // rules that loop over stages then do nothing. Empty slots are skipped here because
  // RuleLevelManager reports them.
  std::vector<df::GameObject*> stages;
#if LEVELCHECK_HAS_LEVEL_MANAGER
  if (auto* lm = cx.root->GetComponent<LevelManager>()) {
    for (const auto& s : lm->levelStages)
      if (s) stages.push_back(s.operator->());
  }
#endif
  return stages;
}

void RuleLevelManager(Context& cx) {
  // The return is needed as well as the report: the lines below use the component pointer without
  // a null test of their own.
  if (!HasComponentNamed(*cx.root, "LevelManager")) {
    cx.Report(cx.root, "the level root has no LevelManager");
    return;
  }
#if LEVELCHECK_HAS_LEVEL_MANAGER
  auto* lm = cx.root->GetComponent<LevelManager>();
  if (lm->levelStages.empty()) cx.Report(cx.root, "LevelManager lists no stages (levelStages)");
  for (size_t i = 0; i < lm->levelStages.size(); ++i)
    if (!lm->levelStages[i]) cx.Report(cx.root, "levelStages[" + std::to_string(i) + "] is empty");
#endif
}

// StageSetup has to sit on the stage root itself, while CameraSetup and PlayerSetup may be
// anywhere in the stage. The three tests are independent, so one stage can raise three findings.
void RuleStageSetups(Context& cx) {
  for (df::GameObject* s : Stages(cx)) {
    if (!HasComponentNamed(*s, "StageSetup")) cx.Report(s, "stage without StageSetup");
    if (!HierarchyHas(*s, "CameraSetup")) cx.Report(s, "stage without CameraSetup");
    if (!HierarchyHas(*s, "PlayerSetup")) cx.Report(s, "stage without PlayerSetup");
  }
}

void RuleNextStageTrigger(Context& cx) {
#if LEVELCHECK_HAS_STAGE_SETUP
  for (df::GameObject* s : Stages(cx)) {
    auto* ss = s->GetComponent<StageSetup>();
    // RuleStageSetups already reports a stage without the component.
    if (!ss) continue;
    df::GameObject* t = ss->nextStageTrigger ? ss->nextStageTrigger.operator->() : nullptr;
    if (!t) {
      cx.Report(s, "StageSetup has no nextStageTrigger");
      continue;
    }
    // From here the findings are placed on the trigger object, not on the stage. The tag, the box
    // and the markers are tested separately, so one run shows everything wrong with a trigger.
    if (t->tag != GameTags::kStageTrigger) cx.Report(t, "next-stage trigger tagged \"" + t->tag + "\", not \"ST\"");
    auto* box = t->GetComponent<df::BoxCollider>();
    if (!box || !box->isTrigger) cx.Report(t, "next-stage trigger has no trigger BoxCollider");
    if (t->transform().childCount() < 2)
      cx.Report(t, "next-stage trigger needs two child markers (last stage, other stages)");
  }
#endif
}

// Looks at direct children only. An object deeper down needs no EventingScript unless its own
// parent carries TimeLineEvents.
void RuleTimeLineEvents(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    if (!HasComponentNamed(go, "TimeLineEvents")) return;
    for (df::Transform* c : go.transform().children())
      if (!HasComponentNamed(c->gameObject(), "EventingScript"))
        cx.Report(&c->gameObject(), "TimeLineEvents child without EventingScript");
  });
}

// Counts direct children and does not look at what they carry. An object with two of these
// components and no children is reported once for each type.
void RuleSpawnHolders(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    for (const char* type : {"SpawnEnemySetup", "SpawnZombieSetup", "AmmoSetup"})
      if (HasComponentNamed(go, type) && go.transform().childCount() == 0)
        cx.Report(&go, std::string(type) + " holder has no spawn points (children)");
  });
}

// The tag is checked as a name. The layer is a number, and one that LayerToName gives no name for
// counts as unknown, so the message has to print the number.
void RuleTagsAndLayers(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    if (!df::Layers::IsKnownTag(go.tag)) cx.Report(&go, "unknown tag \"" + go.tag + "\"");
    if (df::Layers::LayerToName(go.layer).empty()) cx.Report(&go, "unknown layer " + std::to_string(go.layer));
  });
}

// Starts at the object itself, so its own Rigidbody counts as well as one on any ancestor.
// RuleSolidLayer uses this to leave out boxes that belong to a body.
bool UnderRigidbody(const df::GameObject& go) {
  for (const df::Transform* t = &go.transform(); t; t = t->parent())
    if (HasComponentNamed(t->gameObject(), "Rigidbody")) return true;
  return false;
}

// A solid box is scenery the player cannot walk through, so shots and sight lines must stop
// at it too: on a layer they pass ("Collider" is for invisible helper volumes) it is a wall
// that bullets and enemies' eyes go through.
void RuleSolidLayer(Context& cx) {
  // The intersection keeps just the layers present in all three masks. A layer that stops shots
  // but lets sight lines through is therefore still reported for a solid box.
  constexpr std::uint32_t kStops = RayMasks::kShot & RayMasks::kSight & RayMasks::kScenery;
  Walk(*cx.root, [&](df::GameObject& go) {
    auto* box = go.GetComponent<df::BoxCollider>();
    // A layer number selects one bit of the mask: layer 3 tests bit 1 << 3, which is 8.
    if (!box || box->isTrigger || UnderRigidbody(go) || (kStops & (1u << go.layer))) return;
    cx.Report(&go, "solid box on layer \"" + std::string(df::Layers::LayerToName(go.layer)) +
                       "\", which shots and sight lines pass through");
  });
}

// A trigger volume (cover spot, stage trigger, pick-up zone) on a scenery layer stops shots
// and sight lines as a wall would. Characters' own volumes sit on their layers and are meant
// to be hit.
void RuleTriggerLayer(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    const df::Collider* c = go.GetComponent<df::Collider>();
    // Takes a collider of any shape, where RuleSolidLayer looks at boxes. The test uses the
    // scenery mask alone, so a trigger on a character layer outside that mask passes.
    if (!c || !c->isTrigger || !(RayMasks::kScenery & (1u << go.layer))) return;
    cx.Report(&go, "trigger volume on layer \"" + std::string(df::Layers::LayerToName(go.layer)) +
                       "\", which stops shots and sight lines");
  });
}

// from is the object that holds the reference and is where the finding is placed; target is the
// object that has to answer. They differ for buttons and may differ for timeline signals, and are
// the same for UiAnimator events. where says which field or event made the call.
void CheckHandler(Context& cx, const df::GameObject& from, const df::GameObject* target, const std::string& handler,
                  const std::string& where) {
  if (!target) return;  // an empty target is the loader's business
  if (handler.empty()) {
    cx.Report(&from, where + ": no handler name");
    return;
  }
  if (!AnswersHandler(*target, handler))
    cx.Report(&from, where + ": no component of \"" + cx.PathOf(target) + "\" has handler \"" + handler + "\" (" +
                         ComponentList(*target) + ")");
}

// Goes through the places that call a component by name: button clicks, UiAnimator events,
// timeline signals and animator clip events. EventingScript triggers are looked up as parameters
// of the animator's controller instead. It needs just cx.root, cx.file and cx.rule, so Check can
// also run it on templates that are not levels.
void RuleHandlers(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    if (auto* b = go.GetComponent<df::Button>()) {
      for (size_t i = 0; i < b->onClick.size(); ++i)
        CheckHandler(cx, go, b->onClick[i].target ? b->onClick[i].target.operator->() : nullptr, b->onClick[i].handler,
                     "Button.onClick[" + std::to_string(i) + "]");
    }
    // These events are looked up on the animator's own object, so go is both source and target.
    // "Deactivate" is accepted without a component that has such a handler.
    if (auto* a = go.GetComponent<df::UiAnimator>(); a && a->controller) {
      for (const auto& st : a->controller->states)
        for (const auto& ev : st.events)
          if (ev.name != "Deactivate") CheckHandler(cx, go, &go, ev.name, "UiAnimator state \"" + st.name + "\" event");
    }
#if LEVELCHECK_HAS_ANIM
    if (auto* tp = go.GetComponent<df::TimelinePlayer>(); tp && !tp->timeline.empty()) {
      // Without a current library there is nothing to look the timeline up in, and the check is
      // skipped without a finding.
      if (df::AnimationLibrary* lib = df::AnimationLibrary::Current()) {
        try {
          // A ContentError thrown here becomes a finding on this object, so one unreadable
          // timeline does not end the walk over the rest of the template.
          const df::TimelineAsset& tl = lib->Timeline(tp->timeline);
          for (const auto& track : tl.tracks) {
            if (track.kind != df::TimelineTrack::Kind::Signal) continue;
            const df::GameObject* bound = nullptr;
            // Bindings are matched to the track by name. The loop has no break: if several
            // bindings name the same track, the last one holding an object is used.
            for (const auto& b : tp->bindings)
              if (b.track == track.binding && b.object) bound = b.object.operator->();
            // The signals of an unbound track are skipped, since there is no object whose handlers
            // could be compared.
            if (!bound) {
              cx.Report(&go, "timeline \"" + tp->timeline + "\" track \"" + track.binding + "\" is bound to nothing");
              continue;
            }
            for (const auto& sig : track.signals)
              CheckHandler(cx, go, bound, sig.handler, "timeline \"" + tp->timeline + "\" signal");
          }
        } catch (const df::ContentError& e) {
          cx.Report(&go, std::string("timeline: ") + e.what());
        }
      }
    }
    if (auto* an = go.GetComponent<df::Animator>(); an && !an->controller.empty()) {
      if (df::AnimationLibrary* lib = df::AnimationLibrary::Current()) {
        try {
          const df::AnimatorController& ctl = lib->Controller(an->controller);
          // Event names already looked at on this object. If two clips both fire "Step" and
          // nothing answers it, the object gets one finding, naming the first slot that has it.
          std::set<std::string> seen;
          for (const auto& slot : ctl.slots) {
            if (!slot.clip) continue;
            for (const auto& ev : slot.clip->events)
              if (seen.insert(ev.name).second && !AnswersHandler(go, ev.name))
                cx.Report(&go, "clip \"" + slot.name + "\" event \"" + ev.name + "\": no component here has it (" +
                                   ComponentList(go) + ")");
          }
        } catch (const df::ContentError& e) {
          cx.Report(&go, std::string("animator: ") + e.what());
        }
      }
    }
#endif
#if LEVELCHECK_HAS_EVENTING
    if (auto* es = go.GetComponent<EventingScript>()) {
      // Animation triggers an event fires must be parameters of the animator's controller.
      for (size_t i = 0; i < es->eventing.playAnimators.size(); ++i) {
        // A trigger without a name is reported even when no animator is set; the parameter lookup
        // below needs both an animator and a controller name.
        const auto& pa = es->eventing.playAnimators[i];
        if (pa.animTrigger.empty()) cx.Report(&go, "playAnimators[" + std::to_string(i) + "] has no trigger name");
#if LEVELCHECK_HAS_ANIM
        if (pa.animator && !pa.animator->controller.empty()) {
          if (df::AnimationLibrary* lib = df::AnimationLibrary::Current()) {
            // A controller that will not load is passed over without a finding here. The Animator
            // check above reports it when the walk reaches the object carrying that animator.
            try {
              if (lib->Controller(pa.animator->controller).FindParameter(pa.animTrigger) < 0)
                cx.Report(&go, "playAnimators[" + std::to_string(i) + "]: controller \"" + pa.animator->controller +
                                   "\" has no parameter \"" + pa.animTrigger + "\"");
            } catch (const df::ContentError&) {
            }
          }
        }
#endif
      }
    }
#endif
  });
}

#if LEVELCHECK_HAS_RAILS
// FPSFollowPaths is the rail and FPSfollowPath a point on it; the names differ by a capital and
// the plural. Only direct children count as points, so one nested deeper does not satisfy the
// rule.
void RuleRailPoints(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    if (!go.GetComponent<FPSFollowPaths>()) return;
    bool any = false;
    for (df::Transform* c : go.transform().children()) any |= c->gameObject().GetComponent<FPSfollowPath>() != nullptr;
    if (!any) cx.Report(&go, "first-person rail without points (FPSfollowPath children)");
  });
}

// The stage root (a direct child of the level root) an object belongs to, or null.
const df::Transform* StageOf(const df::Transform& t, const df::Transform& level) {
  // Climbs until the parent is the level root or there is no parent left. From
  // Level1/Stage2/Enemies/Guard it stops at Stage2. The level root itself, or an object outside
  // the level, gives null.
  const df::Transform* s = &t;
  while (s->parent() && s->parent() != &level) s = s->parent();
  return s->parent() == &level ? s : nullptr;
}

void RuleRailWaits(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    const FPSfollowPath* p = go.GetComponent<FPSfollowPath>();
    if (!p) return;
    const df::Transform* stage = StageOf(go.transform(), cx.root->transform());
    // Shared by the enemy and the zombie list, which is why it takes the base Component. An empty
    // slot and a character of another stage get different messages; stages are compared by the
    // address of their root transforms.
    auto check = [&](const char* field, size_t i, const df::Component* setup) {
      const std::string where = std::string(field) + "[" + std::to_string(i) + "]";
      if (!setup) {
        cx.Report(&go, where + " names no character: the rail would wait for ever");
      } else if (StageOf(setup->transform(), cx.root->transform()) != stage) {
        cx.Report(&go, where + " waits for \"" + setup->transform().Path() + "\", not a character of this stage");
      }
    };
    for (size_t i = 0; i < p->waitEnemiesDies.size(); ++i) check("waitEnemiesDies", i, p->waitEnemiesDies[i].Get());
    for (size_t i = 0; i < p->waitZombiesDies.size(); ++i) check("waitZombiesDies", i, p->waitZombiesDies[i].Get());
  });
}
#endif

#if LEVELCHECK_HAS_CUT_SCENES && LEVELCHECK_HAS_ANIM
void RuleCutSceneTimeline(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    const CutSceneScript* c = go.GetComponent<CutSceneScript>();
    // A script with exitCutScene set is left out, because the rule concerns scripts that start a
    // cut scene.
    if (!c || c->exitCutScene) return;
    const df::TimelinePlayer* t = c->cutScene.Get();
    // The empty reference has to be tested first, as the next test reads through the pointer.
    if (!t) cx.Report(&go, "cut scene without a timeline: the player would never get control back");
    else if (t->timeline.empty()) cx.Report(&go, "cut scene's timeline player names no timeline");
  });
}
#endif

#if LEVELCHECK_HAS_SCRIPTED_PLAY && LEVELCHECK_HAS_EVENTING
// A level that puts the player into stealth play and never out of it fights its last stages
// with one-shot deaths and the stealth music for ever.
void RuleStealthLeft(Context& cx) {
  // Both facts are gathered over the whole level and compared after the walk. The order of events
  // is not considered: an exit anywhere in the level satisfies the rule. The finding is placed on
  // the first object that enters stealth play.
  const df::GameObject* entered = nullptr;
  bool left = false;
  Walk(*cx.root, [&](df::GameObject& go) {
    const EventingScript* e = go.GetComponent<EventingScript>();
    if (!e) return;
    if (e->eventing.enterStealthMode && !entered) entered = &go;
    left |= e->eventing.exitStealthMode;
  });
  if (entered && !left) cx.Report(entered, "enters stealth play, and no event of the level leaves it");
}

// A kill volume fires on the player entering it: without a trigger collider on its own
// object it kills nobody, and with a solid one it is a wall.
void RuleKillVolume(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    if (!go.GetComponent<KillPlayer>()) return;
    // The collider is looked up on the object itself; one on a child does not count.
    const df::Collider* c = go.GetComponent<df::Collider>();
    if (!c) cx.Report(&go, "kill volume without a collider: it never fires");
    else if (!c->isTrigger) cx.Report(&go, "kill volume with a solid collider: the player can never enter it");
  });
}

// A died-group watcher fires once all its characters are dead: one it cannot find, or one
// of another stage, holds it for ever; without an event it fires into nothing.
void RuleDiedWatchers(Context& cx) {
  Walk(*cx.root, [&](df::GameObject& go) {
    const df::Transform* stage = StageOf(go.transform(), cx.root->transform());
    // The same test as in RuleRailWaits, with wording for watchers: an empty slot is one fault, a
    // character whose stage root differs from the watcher's is another.
    auto check = [&](const char* field, size_t i, const df::Component* setup) {
      const std::string where = std::string(field) + "[" + std::to_string(i) + "]";
      if (!setup) {
        cx.Report(&go, where + " names no character: the watcher would wait for ever");
      } else if (StageOf(setup->transform(), cx.root->transform()) != stage) {
        cx.Report(&go, where + " watches \"" + setup->transform().Path() + "\", not a character of this stage");
      }
    };
    if (const auto* w = go.GetComponent<EnemiesDiedCallbackEvent>()) {
      // An empty list and a missing event share one message, so a watcher lacking both is reported
      // once. Slots that are present are still checked one by one below.
      if (w->enemies.empty() || !w->eventingScript) cx.Report(&go, "died-group watcher without characters or event");
      for (size_t i = 0; i < w->enemies.size(); ++i) check("enemies", i, w->enemies[i].Get());
    }
    if (const auto* w = go.GetComponent<ZombiesDiedCallbackEvent>()) {
      if (w->zombies.empty() || !w->eventingScript) cx.Report(&go, "died-group watcher without characters or event");
      for (size_t i = 0; i < w->zombies.size(); ++i) check("zombies", i, w->zombies[i].Get());
    }
  });
}
#endif

// A rule has either a config or a level function; the other pointer is null and Check skips it.
// "load" has neither: it is in the table so that Rules lists the id under which Check reports load
// faults.
struct RuleEntry {
  Rule rule;
  void (*config)(Context&, const ConfigView&);
  void (*level)(Context&);
};

// Rules lists the entries in this order and Check runs them in it, configuration rules first. An
// entry's #if has to match the one around its function, or the table would name a function that
// was not compiled.
const std::vector<RuleEntry>& Table() {
  static const std::vector<RuleEntry> table = {
      {{"load", "the template loads: known components and fields, references that resolve"}, nullptr, nullptr},
      {{"level-order", "every levelOrder entry names an existing level template"}, RuleLevelOrderTemplates, nullptr},
      {{"weapon-sets", "a weapon set for every level template a level reaches"}, RuleWeaponSets, nullptr},
      {{"days", "no more levels than days of 2038"}, RuleDaysOfYear, nullptr},
      {{"level-manager", "the level root carries a LevelManager listing its stages"}, nullptr, RuleLevelManager},
      {{"stage-setup", "every stage has StageSetup, CameraSetup and PlayerSetup"}, nullptr, RuleStageSetups},
      {{"next-stage", "next-stage triggers are tagged ST, trigger boxes, with two markers"},
       nullptr,
       RuleNextStageTrigger},
      {{"timeline-events", "every TimeLineEvents child carries an EventingScript"}, nullptr, RuleTimeLineEvents},
      {{"spawn-holder", "spawn and ammunition holders have spawn points"}, nullptr, RuleSpawnHolders},
      {{"tags-layers", "tags and layers are known names"}, nullptr, RuleTagsAndLayers},
      {{"solid-layer", "static box colliders are on a layer shots and sight lines stop at"}, nullptr, RuleSolidLayer},
      {{"trigger-layer", "trigger volumes are on a layer shots and sight lines pass"}, nullptr, RuleTriggerLayer},
      {{"handlers", "named calls reach a component that has the handler"}, nullptr, RuleHandlers},
#if LEVELCHECK_HAS_RAILS
      {{"rail-points", "every first-person rail has points"}, nullptr, RuleRailPoints},
      {{"rail-waits", "rail points wait only for characters of their own stage"}, nullptr, RuleRailWaits},
#endif
#if LEVELCHECK_HAS_CUT_SCENES && LEVELCHECK_HAS_ANIM
      {{"cut-scene-timeline", "a cut scene that starts has a timeline to play"}, nullptr, RuleCutSceneTimeline},
#endif
#if LEVELCHECK_HAS_SCRIPTED_PLAY && LEVELCHECK_HAS_EVENTING
      {{"stealth-left", "a level that enters stealth play also leaves it"}, nullptr, RuleStealthLeft},
      {{"kill-volume", "kill volumes carry a trigger collider"}, nullptr, RuleKillVolume},
      {{"died-watchers", "died-group watchers watch characters of their own stage and run an event"},
       nullptr,
       RuleDiedWatchers},
#endif
  };
  return table;
}

// Turns files into the names LoadTemplate takes: templates/Levels/Level1.json becomes
// "Levels/Level1", with forward slashes on every platform. Subfolders are included. Without a
// Levels directory the list is empty.
std::vector<std::string> LevelTemplates(const fs::path& dataRoot) {
  std::vector<std::string> out;
  const fs::path dir = dataRoot / "templates" / "Levels";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    fs::path rel = fs::relative(e.path(), dataRoot / "templates", ec);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory order is unspecified, so sorting keeps the output the same from run to run. The
  // order is by text: Level10 comes before Level2.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Built once, on the first call. The copied Rule entries point at string literals in the table, so
// they stay valid for the life of the program.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = [] {
    std::vector<Rule> r;
    for (const auto& e : Table()) r.push_back(e.rule);
    return r;
  }();
  return rules;
}

// Fills a registry of its own, so it needs neither an engine nor a data directory. There is no
// sort here: the sorted order the header promises rests on how types.all() iterates.
std::vector<std::string> RegisteredTypes() {
  df::TypeRegistry types;
  RegisterAllTypes(types);
  std::vector<std::string> names;
  for (const auto& [name, type] : types.all()) names.push_back(name);
  return names;
}

std::vector<Finding> Check(const Options& options) {
  std::vector<Finding> out;
  df::EngineOptions eo;
  eo.dataDir = options.dataDir;
  auto engine = std::make_unique<df::Engine>(eo);
  const glm::ivec2 screen{1280, 720};
  std::unique_ptr<GameRuntime> runtime;
  try {
    // The runtime is kept alive but not called again; what matters is what its construction sets
    // up. If that throws, the check ends with one "load" finding and no rule runs.
    runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen,
                                            nullptr);
  } catch (const df::ContentError& e) {
    // Without the animation library nothing else can be read.
    out.push_back({"load", e.file, e.objectPath, e.field.empty() ? e.detail : "field '" + e.field + "': " + e.detail});
    return out;
  }

  Context cx{*engine, engine->resources, out, "", "", nullptr, LevelTemplates(engine->resources.dataRoot())};
  // Templates named by the caller replace the full list. The configuration rules run either way.
  const std::vector<std::string> templates = options.templates.empty() ? cx.templates : options.templates;

  cx.rule = "load";
  ConfigView config = LoadConfig(cx);
  // Runs while cx.root is still null, so a configuration function must not touch it or report
  // through a GameObject.
  for (const auto& e : Table()) {
    if (!e.config) continue;
    cx.rule = e.rule.id;
    e.config(cx, config);
  }

  for (const std::string& t : templates) {
    // Has to be reset for each template: after the first one, cx.rule still holds the id of the
    // last level rule, and a load fault would be filed under that.
    cx.rule = "load";
    cx.file = "data/templates/" + t + ".json";
    try {
      cx.root = &engine->resources.LoadTemplate(t);
    } catch (const df::ContentError& e) {
      // The field name, when known, goes into the message, as in "field 'speed': ...", because a
      // Finding has no place of its own for it.
      std::string msg = e.field.empty() ? e.detail : "field '" + e.field + "': " + e.detail;
      cx.Report(e.file.empty() ? cx.file : e.file, e.objectPath, msg);
      // cx.root still points at the previous template after a failed load, so the level rules must
      // not run.
      continue;
    }
    for (const auto& e : Table()) {
      if (!e.level) continue;
      cx.rule = e.rule.id;
      e.level(cx);
    }
    // Reached only for templates that loaded, so a broken level has findings but no navigation
    // line.
    if (options.navGeometry) {
      df::NavGeometry geometry;
      const int boxes = CollectLevelNavGeometry(*cx.root, geometry);
      char line[160];
      // The cast matches %llx. The hash is padded to 16 hex digits so that lines from two runs can
      // be compared as text; snprintf cuts a line at 159 characters.
      std::snprintf(line, sizeof line, "%s: navigation from %d boxes, hash %016llx", t.c_str(), boxes,
                    static_cast<unsigned long long>(geometry.Hash()));
      options.navGeometry->push_back(line);
    }
  }
  if (options.everything) {
    cx.rule = "load";
    const fs::path root = engine->resources.dataRoot();
    std::error_code ec;
    std::vector<std::string> others, scenes;
    for (const auto& e : fs::recursive_directory_iterator(root / "templates", ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      fs::path rel = fs::relative(e.path(), root / "templates", ec);
      rel.replace_extension();
      // rfind with position 0 is a starts-with test. Templates under Levels/ belong to the loop
      // above, which may have been given just some of them.
      if (rel.generic_string().rfind("Levels/", 0) != 0) others.push_back(rel.generic_string());
    }
    // Not recursive: scenes are the .json files directly in this folder, known by their name
    // without the extension.
    for (const auto& e : fs::directory_iterator(root / "scenes", ec))
      if (e.is_regular_file() && e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    std::sort(others.begin(), others.end());
    std::sort(scenes.begin(), scenes.end());
    // The fallback is passed in because cx.file still names the last template while scenes are
    // being loaded.
    auto report = [&](const df::ContentError& e, const std::string& fallback) {
      std::string msg = e.field.empty() ? e.detail : "field '" + e.field + "': " + e.detail;
      cx.Report(e.file.empty() ? fallback : e.file, e.objectPath, msg);
    };
    for (const std::string& t : others) {
      // The previous round left "handlers" here, so the id has to go back before loading.
      cx.rule = "load";
      cx.file = "data/templates/" + t + ".json";
      try {
        cx.root = &engine->resources.LoadTemplate(t);
      } catch (const df::ContentError& e) {
        report(e, cx.file);
        continue;
      }
      // Characters and props must answer their own clips' events too.
      cx.rule = "handlers";
      // Called directly, not through the table, because other level rules look for things such as
      // a LevelManager that a character or prop has no need of.
      RuleHandlers(cx);
    }
    cx.rule = "load";
    for (const std::string& s : scenes) {
      try {
        // The built objects are destroyed at once, so they are no longer in the world when the
        // next scene is built. Building alone is the test; no rule runs on a scene.
        for (df::GameObject* go : engine->resources.BuildScene(s)) engine->world.DestroyImmediate(go);
      } catch (const df::ContentError& e) {
        report(e, "data/scenes/" + s + ".json");
      }
    }
  }
  // The runtime was given a reference to the engine, so it has to go first. The findings hold
  // their own strings and outlive both.
  runtime.reset();
  engine.reset();
  return out;
}

}  // namespace levelcheck
