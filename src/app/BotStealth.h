#pragma once
// The autoplay bot in stealth play: a guard who sees the player shoots him at once, and any
// bolt that lands kills. So once the player has a guard in his sights who has not noticed
// him, he stands still and lets the shot go instead of walking into the guard's view.
#include <optional>

#include "app/BotTactics.h"
#include "app/BotView.h"

class PlayerController;

// The intent stealth play asks for this frame, or none: the bot fights as usual.
std::optional<BotIntent> StealthIntent(const BotView& view, const PlayerController& player);
