#pragma once
// The game's layer and tag table: the words ray-cast masks, trigger volumes and content are
// written in. Code names layers and tags through the checked helpers below, evaluated while
// compiling, so a misspelt name fails the build instead of quietly building an empty mask;
// content names them by string and is checked when it loads, against the same table once
// Register has handed it to the engine.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/Layers.h"

struct GameLayers {
  static constexpr df::Layers::LayerNames kNames = {
      "Default",      "TransparentFX", "Ignore Raycast", "",           "Water",          "UI",
      "Collider",     "Player",        "DeathTrigger",   "RagdollTrigger", "FPSTarget", "Armour",
      "PickedWeapon", "Shield",        "AmmoPoint",      "Zombie",     "Enemy",          "Ragdoll",
      "Ground",       "Prop",          "Cover",          "StageTrigger", "CameraVolume", "Effects",
      "Pickup",       "Grenade",       "BodyPart",       "Stealth",    "",               "",
      "",             ""};
  // Beyond the engine's own ("Untagged", "Player", "MainCamera", ...).
  static constexpr std::array<std::string_view, 20> kTags = {
      "Cover", "ST",   "Cam",    "Enemy", "Zombie", "Ground", "Prop",        "AmmoPoint", "Grenade", "Weapon",
      "CE",    "CU",   "Crouch", "Vault", "Ledge",  "Destructible", "Ammo", "AO",        "CP",      "FPSTarget"};

  // Hands the table to the engine; runs with the registration of the game's types.
  static void Register();

  static consteval int Layer(std::string_view name) {
    for (int i = 0; i < df::Layers::kCount; ++i) {
      if (!name.empty() && kNames[static_cast<size_t>(i)] == name) return i;
    }
    throw "unknown layer";  // not a constant: a name missing from the table stops the build here
  }
  static consteval std::uint32_t Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) mask |= 1u << Layer(n);
    return mask;
  }
  static consteval std::uint32_t AllExcept(std::initializer_list<std::string_view> names) { return ~Mask(names); }

  static consteval std::string_view Tag(std::string_view name) {
    for (auto t : df::Layers::kEngineTags) {
      if (t == name) return name;
    }
    for (auto t : kTags) {
      if (t == name) return name;
    }
    throw "unknown tag";
  }
};

// The tags code compares against or assigns.
namespace GameTags {
inline constexpr std::string_view kPlayer = GameLayers::Tag("Player");
inline constexpr std::string_view kMainCamera = GameLayers::Tag("MainCamera");
inline constexpr std::string_view kCover = GameLayers::Tag("Cover");
inline constexpr std::string_view kCrouch = GameLayers::Tag("Crouch");
inline constexpr std::string_view kVault = GameLayers::Tag("Vault");
inline constexpr std::string_view kLedge = GameLayers::Tag("Ledge");
inline constexpr std::string_view kAmmo = GameLayers::Tag("Ammo");
inline constexpr std::string_view kGrenade = GameLayers::Tag("Grenade");
inline constexpr std::string_view kWeapon = GameLayers::Tag("Weapon");
inline constexpr std::string_view kAmmoOffer = GameLayers::Tag("AO");
inline constexpr std::string_view kCamVolume = GameLayers::Tag("Cam");
inline constexpr std::string_view kStageTrigger = GameLayers::Tag("ST");
inline constexpr std::string_view kCheckPoint = GameLayers::Tag("CP");
inline constexpr std::string_view kFpsTarget = GameLayers::Tag("FPSTarget");
// Cover positions and off-screen markers: free and in use.
inline constexpr std::string_view kFree = GameLayers::Tag("CE");
inline constexpr std::string_view kTaken = GameLayers::Tag("CU");
}  // namespace GameTags

// The ray-cast masks of shots and sight lines, each built once from names. Hit zones, armour,
// pick-ups and trigger volumes are left out so a ray reaches the body or wall behind them.
// "Collider" holds invisible helper volumes only; solid scenery is on "Default" and stops
// every one of these rays.
namespace RayMasks {
// A character looking at its target: walls and bodies stop the line.
inline constexpr std::uint32_t kSight = GameLayers::AllExcept(
    {"Collider", "RagdollTrigger", "DeathTrigger", "FPSTarget", "Armour", "PickedWeapon", "Shield", "AmmoPoint"});
// An enemy looking for fallen comrades: other enemies do not block the view, death triggers do.
inline constexpr std::uint32_t kDeadBodySight = GameLayers::AllExcept(
    {"Collider", "RagdollTrigger", "FPSTarget", "Armour", "PickedWeapon", "Shield", "Enemy", "AmmoPoint"});
// A third-person shot from a weapon's muzzle; shields stop it.
inline constexpr std::uint32_t kShot = GameLayers::AllExcept(
    {"Collider", "RagdollTrigger", "DeathTrigger", "FPSTarget", "Armour", "PickedWeapon", "AmmoPoint"});
// A zombie checking that its bite reaches the player; shields stop it as they stop shots.
inline constexpr std::uint32_t kZombieReach = kShot;
// The player's clear-shot test toward a target: the player's own body never blocks it.
inline constexpr std::uint32_t kPlayerClearShot = GameLayers::AllExcept({"Collider", "Player", "DeathTrigger",
                                                                         "RagdollTrigger", "FPSTarget", "Armour",
                                                                         "PickedWeapon", "Shield", "AmmoPoint"});
// A first-person shot through the crosshair: character bodies are left out so it reaches their
// first-person hit zones.
inline constexpr std::uint32_t kFirstPersonShot = GameLayers::AllExcept(
    {"Collider", "RagdollTrigger", "DeathTrigger", "Zombie", "Player", "Enemy", "Armour", "PickedWeapon", "AmmoPoint"});
// Scenery alone: whether a rushing enemy's spot (or the bot's) sees its target past walls
// and barriers, whoever stands between.
inline constexpr std::uint32_t kScenery = GameLayers::AllExcept(
    {"Collider", "Player", "Enemy", "Zombie", "DeathTrigger", "RagdollTrigger", "FPSTarget", "Armour", "PickedWeapon",
     "Shield", "AmmoPoint"});
// A grenade's blast reaching a character.
inline constexpr std::uint32_t kBlastReach = GameLayers::AllExcept({"Collider"});
}  // namespace RayMasks
