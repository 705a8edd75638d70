#pragma once
// What the flags and the content must agree on before the first scene loads: a level chosen
// with --level exists in the level order, and every level of the order has its template.
// Found late, either would leave the player in an empty level with no way out.
#include <string>

#include "app/AppOptions.h"

namespace df {
class Resources;
}

// One line naming the problem, or empty. Throws ContentError when the configuration itself
// does not load.
std::string CheckLaunch(const AppOptions& options, df::Resources& resources);
