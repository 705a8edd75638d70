/*
 * Tells the engine which of the game's classes content may name. One function fills the type
 * registry with component classes, after setting up the layer and tag table that content also
 * refers to; the other passes the state behaviour registry on to the character code. Both work
 * only on the registry handed to them, hold no state of their own here, and have to run before
 * content that uses these names is loaded.
 */
#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/CharacterBehaviours.h"
#include "game/audio/AudioTypes.h"
#include "game/core/Black.h"
#include "game/core/BlackAnimatorEvent.h"
#include "game/core/DoNotDestroy.h"
#include "game/core/ExitScript.h"
#include "game/core/GameLayers.h"
#include "game/core/Outfit.h"
#include "game/core/SaveNotice.h"
#include "game/menus/ChapterDay.h"
#include "game/menus/CheckinDayUI.h"
#include "game/menus/CoinUI.h"
#include "game/menus/FeedbackMenu.h"
#include "game/menus/HapticBtn.h"
#include "game/menus/LeftRightHandBtn.h"
#include "game/menus/MenuUI.h"
#include "game/menus/SkinChange.h"
#include "game/menus/SoundBtn.h"
#include "game/core/GlobalVars.h"
#include "game/core/MenuManager.h"
#include "game/core/QualitySettings.h"
#include "game/menus/ArmourPieceFade.h"
#include "game/menus/StandOnScreenSpot.h"
#include "game/menus/WeaponMenuManager.h"
#include "game/menus/WeaponMenuUI.h"
#include "game/menus/WeaponMenuWeaponUI.h"
#include "game/core/SplashManager.h"
#include "game/core/StartOperations.h"
#include "game/camera/CamControlTrigger.h"
#include "game/camera/CamFollow.h"
#include "game/camera/FPSFollowPaths.h"
#include "game/camera/FPSTarget.h"
#include "game/camera/FPSTargetCollider.h"
#include "game/camera/FPSfollowPath.h"
#include "game/camera/CamShake.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/camera/CameraSetup.h"
#include "game/camera/ShakeCamera.h"
#include "game/camera/VehicleCamFollow.h"
#include "game/hud/AmmoOffScreenIndicator.h"
#include "game/hud/CheckPointOffScreenIndicator.h"
#include "game/hud/EnemyGrenadeIndicator.h"
#include "game/hud/EnemyOffScreenIndicator.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PickPointerIndicator.h"
#include "game/hud/UnlemIndicator.h"
#include "game/hud/ZombieOffScreenIndicator.h"
#include "game/hud/CoinHit.h"
#include "game/hud/PanelFitsText.h"
#include "game/level/ActivateObject.h"
#include "game/level/AmmoSetup.h"
#include "game/level/DeactivateMe.h"
#include "game/level/CutSceneScript.h"
#include "game/level/EnemiesDiedCallbackEvent.h"
#include "game/level/EventingScript.h"
#include "game/level/ZombiesDiedCallbackEvent.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnEnemySetup.h"
#include "game/level/SpawnZombieSetup.h"
#include "game/level/StageSetup.h"
#include "game/level/StaticEnemySetup.h"
#include "game/level/StaticZombieSetup.h"
#include "game/level/TimeLineEvents.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/AttributionTracker.h"
#include "game/services/LocalNotificationScript.h"
#include "game/services/NotificationToast.h"
#include "game/services/RateUs.h"
#include "game/services/RateUsOffer.h"
#include "game/services/SocialSdkStarter.h"
#include "game/services/RewardGate.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSetup.h"
#include "game/player/Ledge.h"
#include "game/player/KillPlayer.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponPicker.h"
#include "game/player/PlayerVoice.h"
#include "game/player/Grenade.h"
#include "game/player/GrenadePick.h"
#include "game/player/CharacterDisplay.h"
#include "game/player/WeaponAim.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/FOVScript.h"
#include "game/enemies/EnemySkin.h"
#include "game/enemies/EnemyVoices.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/enemies/RagdollTrigger.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieSpawner.h"
#include "game/zombies/ZombieDamageController.h"
#include "game/zombies/BlowZombies.h"
#include "game/props/EnvironmentObject.h"
#include "game/props/LightScript.h"
#include "game/props/RotateScript.h"
#include "game/props/LookAtObject.h"
#include "game/props/FollowTransform.h"
#include "game/props/CarController.h"

// The list is written out by hand, one class per Add, so a new component needs its header included
// above and a line here. A misspelt class stops the build, but one left out does not: the compiler
// has no way to notice it. The engine's interface components, such as Button and Text, are not in
// this list; df::RegisterUiTypes adds those, so a program whose content uses both kinds calls both
// functions.
void RegisterGameTypes(df::TypeRegistry& types) {
  GameLayers::Register();  // content names layers and tags: the table comes first
  // Audio components are listed in a function of their own, declared in game/audio/AudioTypes.h.
  // Look there before adding an audio class below, so that it is not registered twice.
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
  types.Add<WeaponMenuWeaponUI>();
  types.Add<WeaponMenuManager>();
  types.Add<StandOnScreenSpot>();
  types.Add<WeaponMenuUI>();
  types.Add<SaveNotice>();
  types.Add<GamePlayManager>();
  types.Add<LevelManager>();
  types.Add<StageSetup>();
  types.Add<AmmoSetup>();
  // Enemies and zombies have separate setup classes, each in a spawn and a static form. That makes
  // four independent registrations, and renaming or removing one leaves the other three as they
  // are.
  types.Add<SpawnEnemySetup>();
  types.Add<SpawnZombieSetup>();
  types.Add<StaticEnemySetup>();
  types.Add<StaticZombieSetup>();
  types.Add<EventingScript>();
  types.Add<DeactivateMe>();
  types.Add<TimeLineEvents>();
  types.Add<ActivateObject>();
  types.Add<CutSceneScript>();
  types.Add<EnemiesDiedCallbackEvent>();
  types.Add<ZombiesDiedCallbackEvent>();
  types.Add<CameraSetup>();
  types.Add<CamFollow>();
  types.Add<CamControlTrigger>();
  types.Add<VehicleCamFollow>();
  // CamShake and ShakeCamera are two different classes with a header each, not two spellings of
  // one. Content that names either needs its own line, so neither can be dropped as a duplicate.
  types.Add<CamShake>();
  types.Add<ShakeCamera>();
  types.Add<CamSlowMotionDelay>();
  // Easily mixed up with the next line: FPSfollowPath has a small f and no final s, FPSFollowPaths
  // has a capital F and the s. They are separate classes in separate headers, and C++ names are
  // case-sensitive, so keep the spelling exactly as it is when editing either.
  types.Add<FPSfollowPath>();
  types.Add<FPSFollowPaths>();
  types.Add<FPSTarget>();
  types.Add<FPSTargetCollider>();
  types.Add<GameUIManager>();
  types.Add<AmmoOffScreenIndicator>();
  types.Add<CheckPointOffScreenIndicator>();
  types.Add<EnemyGrenadeIndicator>();
  types.Add<UnlemIndicator>();
  types.Add<PickPointerIndicator>();
  types.Add<ZombieOffScreenIndicator>();
  types.Add<CoinHit>();
  types.Add<PanelFitsText>();
  types.Add<EnemyOffScreenIndicator>();
  types.Add<RewardGate>();
  types.Add<AnalyticsLogger>();
  types.Add<AttributionTracker>();
  types.Add<SocialSdkStarter>();
  types.Add<RateUs>();
  types.Add<RateUsOffer>();
  types.Add<LocalNotificationScript>();
  types.Add<NotificationToast>();
  types.Add<PlayerController>();
  // Declared under game/menus although it is listed among the player classes. The grouping in this
  // list follows the header folders only loosely, so search by class name before deciding that one
  // is missing.
  types.Add<ArmourPieceFade>();
  types.Add<PlayerSetup>();
  types.Add<Ledge>();
  types.Add<KillPlayer>();
  types.Add<Shooting>();
  types.Add<Weapon>();
  types.Add<WeaponPicker>();
  types.Add<PlayerVoice>();
  types.Add<Grenade>();
  types.Add<GrenadePick>();
  types.Add<CharacterDisplay>();
  types.Add<WeaponAim>();
  types.Add<EnemyController>();
  types.Add<CoverPoint>();
  types.Add<FOVScript>();
  types.Add<EnemySkin>();
  // Another entry away from its folder: the header is in game/core, while the lines around it come
  // from game/enemies.
  types.Add<Outfit>();
  types.Add<EnemyVoices>();
  types.Add<HeavyWeapon>();
  types.Add<RagdollTrigger>();
  types.Add<ZombieController>();
  types.Add<ZombieSpawner>();
  types.Add<ZombieDamageController>();
  types.Add<BlowZombies>();
  types.Add<EnvironmentObject>();
  types.Add<LightScript>();
  types.Add<RotateScript>();
  types.Add<LookAtObject>();
  types.Add<FollowTransform>();
  types.Add<CarController>();
  // From here to the end the classes come from game/menus. The weapon menu classes from that
  // folder are registered near the top instead.
  types.Add<MenuUI>();
  types.Add<CoinUI>();
  types.Add<FeedbackMenu>();
  types.Add<ChapterDay>();
  types.Add<CheckinDayUI>();
  types.Add<SoundBtn>();
  types.Add<HapticBtn>();
  types.Add<LeftRightHandBtn>();
  types.Add<SkinChange>();
}

// State behaviours go into a registry of their own type, so adding a class to the list above does
// not make it available as a behaviour. This only forwards to RegisterCharacterBehaviours; a new
// character behaviour is added there, and another family of behaviours would get its call here.
void RegisterGameBehaviours(df::StateBehaviourRegistry& behaviours) { RegisterCharacterBehaviours(behaviours); }
