#pragma once
// The autoplay bot where a level's script, not the fight, decides what comes next.
// Stealth play: a guard who sees the player shoots him at once, but any blow or bolt that
// lands kills a guard and a blow cannot miss; so the bot keeps out of a guard's sight while
// he faces it and closes in for the blow while his back is turned (a dozing guard never
// looks up). Event volumes: a stage whose foes are all still hidden waits for the player to
// walk into one of its event volumes (a gate, a cut scene); the bot walks into the nearest.
#include <optional>

#include "app/BotTactics.h"
#include "app/BotView.h"

class LevelSession;

// The intent the script asks for this frame, or none: the bot plays as usual.
std::optional<BotIntent> ScriptedPlayIntent(const BotView& view, LevelSession& session);
