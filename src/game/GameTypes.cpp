#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/audio/AudioTypes.h"
#include "game/core/Black.h"
#include "game/core/BlackAnimatorEvent.h"
#include "game/core/DoNotDestroy.h"
#include "game/core/ExitScript.h"
#include "game/core/GlobalVars.h"
#include "game/core/MenuManager.h"
#include "game/core/QualitySettings.h"
#include "game/core/QuickStart.h"
#include "game/core/SplashManager.h"
#include "game/core/StartOperations.h"

void RegisterGameTypes(df::TypeRegistry& types) {
  RegisterGameAudioTypes(types);
  types.Add<StartOperations>();
  types.Add<GlobalVars>();
  types.Add<DoNotDestroy>();
  types.Add<SplashManager>();
  types.Add<MenuManager>();
  types.Add<QualitySettings>();
  types.Add<Black>();
  types.Add<BlackAnimatorEvent>();
  types.Add<ExitScript>();
  types.Add<QuickStart>();
}
