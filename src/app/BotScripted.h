#pragma once
// The autoplay bot where a level's script, not the fight, decides what comes next.
// Stealth play: a guard who sees the player shoots him at once, but any blow or bolt that
// lands kills a guard and a blow cannot miss; so the bot keeps out of a guard's sight while
// he faces it and closes in for the blow while his back is turned (a dozing guard never
// looks up). Event volumes: a stage whose foes are all still hidden waits for the player to
// walk into one of its event volumes (a gate, a cut scene); the bot walks into the nearest.
// Kill volumes: kept clear of, whatever the fight asks.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/BotTactics.h"
#include "app/BotView.h"

class EventingScript;
class KillPlayer;
class LevelSession;
namespace df {
class World;
}

// Kept by the bot from frame to frame. The kill volumes, hidden ones too, are looked up
// again only when a component joins or leaves the world: a walk of every component
// with a type test each frame cost more than the rest of the bot.
struct ScriptedPlayLists {
  std::vector<EventingScript*> stageScripts;
  std::vector<KillPlayer*> killVolumes;
  std::uint64_t killVolumesVersion = 0;  // the world's live version they were read at; 0: never
};

// Room for the lists it reads each frame, so a busy stage does not grow them mid-fight.
void PrepareScriptedPlay(ScriptedPlayLists& lists);

// The intent the script asks for this frame instead of the fight's `planned` one, or none.
std::optional<BotIntent> ScriptedPlayIntent(const BotView& view, LevelSession& session, const BotIntent& planned,
                                            df::World& world, ScriptedPlayLists& lists);
