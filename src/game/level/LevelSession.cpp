/*
 * Finds the running session, the player and a character's own object for callers that may run
 * without a level. FindPlayer searches the scene when Current gives no session or no player.
 */
#include "game/level/LevelSession.h"

#include "engine/core/Engine.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/PlayerController.h"

LevelSession* LevelSession::Current() {
  return df::Engine::HasCurrent() ? df::Engine::Current().GetService<LevelSession>() : nullptr;
}

PlayerController* LevelSession::FindPlayer() {
  if (LevelSession* session = Current()) {
    if (PlayerController* player = session->Player()) return player;
  }
  return df::TheWorld().FindObjectOfType<PlayerController>();
}

df::GameObject& LevelSession::CharacterRoot(df::Component& controller, LevelSession* session) {
  df::GameObject& own = controller.gameObject();
  if (session) {
    // Walks upward from the controller's own object, so the nearest registered one wins.
    for (df::Transform* t = &own.transform(); t; t = t->parent()) {
      df::GameObject* go = &t->gameObject();
      for (auto& target : session->StageTargets()) {
        if (target.Get() == go) return *go;
      }
    }
  }
  df::Transform* parent = own.transform().parent();
  if (!parent) return own;
  // Directly under a stage's object root: the controller is on the character's root itself.
  if (LevelManager* level = session ? session->Level() : nullptr) {
    for (const Stage& stage : level->stages) {
      if (stage.stageObjects.Get() == &parent->gameObject()) return own;
    }
  }
  // Neither registered nor directly under a stage's root, so the controller is taken to sit one
  // step below its character.
  return parent->gameObject();
}
