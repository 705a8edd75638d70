/*
 * Registers the animation state behaviours of the player, the enemies and the zombies in one
 * registry, each under a text key.
 */
#include "game/player/CharacterBehaviours.h"

#include "engine/anim/StateMachineBehaviour.h"
#include "game/enemies/EnemyStateBehaviours.h"
#include "game/player/PlayerActiveState.h"
#include "game/zombies/ZombieStateBehaviours.h"

// Each key spells its class name, but nothing ties the two together: renaming a class leaves the
// key as it was, and whatever looks a behaviour up needs the exact key. A new behaviour needs its
// own line here.
void RegisterCharacterBehaviours(df::StateBehaviourRegistry& behaviours) {
  behaviours.Add<PlayerActiveState>("PlayerActiveState");
  behaviours.Add<EnemyIdleState>("EnemyIdleState");
  behaviours.Add<EnemyRunState>("EnemyRunState");
  behaviours.Add<EnemyCoveredState>("EnemyCoveredState");
  behaviours.Add<EnemyAimedState>("EnemyAimedState");
  behaviours.Add<EnemySeeEnemyStartState>("EnemySeeEnemyStartState");
  behaviours.Add<ZombieIdleState>("ZombieIdleState");
  behaviours.Add<ZombieWalkState>("ZombieWalkState");
  behaviours.Add<ZombieRunState>("ZombieRunState");
  behaviours.Add<ZombieRushState>("ZombieRushState");
  behaviours.Add<ZombieStandState>("ZombieStandState");
  behaviours.Add<ZombieHitState>("ZombieHitState");
  behaviours.Add<ZombieAttackState>("ZombieAttackState");
}
