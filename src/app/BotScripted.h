#pragma once
// The autoplay bot where a level's script, not the fight, decides what comes next.
// Stealth play: a guard who sees the player shoots him at once, but any blow or bolt that
// lands kills a guard and a blow cannot miss; so the bot keeps out of a guard's sight while
// he faces it and closes in for the blow while his back is turned (a dozing guard never
// looks up). Event volumes: a stage whose foes are all still hidden waits for the player to
// walk into one of its event volumes (a gate, a cut scene); the bot walks into the nearest.
// Kill volumes: kept clear of, whatever the fight asks.
#include <optional>

#include "app/BotTactics.h"
#include "app/BotView.h"

class LevelSession;
namespace df {
class World;
}

// Room for the lists it reads each frame, so a busy stage does not grow them mid-fight.
void PrepareScriptedPlay();

// The intent the script asks for this frame instead of the fight's `planned` one, or none.
std::optional<BotIntent> ScriptedPlayIntent(const BotView& view, LevelSession& session, const BotIntent& planned,
                                            df::World& world);
