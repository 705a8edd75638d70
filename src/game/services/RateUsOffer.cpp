/*
 * Reads the day index and the completed-level count from the shared globals and, when both fit,
 * hands over to a RateUs component found in the world.
 */
#include "game/services/RateUsOffer.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalVars.h"
#include "game/services/RateUs.h"

DF_COMPONENT_IMPL(RateUsOffer)

bool RateUsOffer::ShouldOffer(int levelInd, int levelCompleded) { return levelInd > 5 && levelCompleded % 3 == 0; }

void RateUsOffer::Offer() {
  GlobalVars* g = globalVars.Get();
  if (!g || !g->gameData) return;
  // Index 6 with 0 or 3 completed levels passes; 6 with 4, or 5 with 3, does not.
  if (!ShouldOffer(g->gameData->levelInd, g->levelCompleded)) return;
  if (RateUs* rateUs = df::TheWorld().FindObjectOfType<RateUs>(true)) rateUs->CallRateUs();
}
