/*
 * Turns the game's state into text and hashes it. The save record comes first, then players,
 * enemies and zombies, and the hash is taken last, over the finished text. Changing the order, the
 * number format or the kind words therefore changes the hash of an identical game.
 */
#include "app/EndState.h"

#include <cstdio>
#include <vector>

#include "app/ObjectPaths.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalVars.h"
#include "game/core/StartOperations.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace {

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  // Reading bytes as unsigned keeps those above 127 from being sign-extended into the upper bits
  // of h.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

template <class T> void AddCharacters(df::Engine& engine, const char* kind, EndState& out) {
  std::vector<T*> found;
  engine.world.FindObjectsOfType<T>(found, true);
  for (T* c : found) {
    const df::Vec3 p = c->transform().position();
    char line[96];
    // Four decimals set the tolerance: 1.00001 and 1.00002 both print as 1.0000 and so hash alike.
    std::snprintf(line, sizeof line, " %.4f %.4f %.4f\n", p.x, p.y, p.z);
    out.text += std::string(kind) + " " + ObjectPath(c->gameObject()) + line;
    ++out.characters;
  }
}

}  // namespace

std::string CurrentSaveRecordText(df::Engine& engine) {
  if (StartOperations* start = engine.world.FindObjectOfType<StartOperations>(true); start && start->gameData) {
    return start->gameData->ToJson();
  }
  if (GlobalVars* g = engine.world.FindObjectOfType<GlobalVars>(true); g && g->gameData) return g->gameData->ToJson();
  return "null";
}

std::string EndState::HashText() const {
  // Sixteen digits and the terminator; a hash of 255 is padded to 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

EndState CaptureEndState(df::Engine& engine) {
  EndState s;
  s.text = CurrentSaveRecordText(engine) + "\n";
  AddCharacters<PlayerController>(engine, "player", s);
  AddCharacters<EnemyController>(engine, "enemy", s);
  AddCharacters<ZombieController>(engine, "zombie", s);
  s.hash = Fnv1a(s.text);
  return s;
}
