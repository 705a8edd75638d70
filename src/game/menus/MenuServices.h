#pragma once
// The menus' calls out to the services: rewarded offers, analytics events and attribution
// tokens. Each looks its service up when called and does without it.
#include <string>

namespace df {
class GameObject;
}
class AttributionTracker;

namespace menuservices {

// Asks the reward gate to call `handler` on `target` once the offer is granted.
void ShowRewarded(df::GameObject& target, const std::string& handler);
void LogEvent(const std::string& name);
// The token a tracker field holds (`&AttributionTracker::characterUnlockedToken`).
void SendAttribution(std::string AttributionTracker::*token);
// A named attribution event ("ShareGame").
void SendAttributionEvent(const std::string& name);

}  // namespace menuservices
