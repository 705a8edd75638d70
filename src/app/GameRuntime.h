#pragma once
// The engine's backends and systems as the game runs them, in frame order. The app builds one
// over a window; tests and bots build one headless and drive the same code.
#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopNotifications.h"
#include "engine/platform/DisabledServices.h"
#include "engine/platform/FileServiceSinks.h"
#include "engine/platform/MainLoopQueue.h"
#include "engine/platform/MemoryServices.h"
#include "engine/platform/ServiceLog.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "app/AutoplayBot.h"
#include "app/DebugDrawSystem.h"

namespace df {
class Window;
}

// Registers every component type the game's content can name.
void RegisterAllTypes(df::TypeRegistry& types);

class GameRuntime {
 public:
  // `window` null: headless, with a screen of `screenSize` pixels and silent audio. Reads the
  // animation library from the data folder; throws ContentError when it is broken.
  GameRuntime(df::Engine& engine, df::Window* window, std::unique_ptr<df::Renderer> renderer,
              glm::ivec2 screenSize, df::InputSource* inputSource, bool debugDraw = false,
              bool autoplay = false);
  ~GameRuntime();

  // Analytics, attribution and social events go to the memory twin until one of these is
  // called (before the first scene loads): the desktop files in `saveDir`, or nothing at all
  // when the player turned analytics off.
  void UseFileServices(const std::filesystem::path& saveDir,
                       std::uintmax_t maxBytesPerFile = df::FileServiceSinks::kDefaultMaxBytes);
  void UseNoServices();

  df::Engine& engine;
  df::Application app;
  // The services' few lines go through here; tests replace it to read them.
  df::ServiceLog log = df::Log;
  df::MainLoopQueue mainLoop;
  df::MemoryServices analytics;
  std::unique_ptr<df::FileServiceSinks> fileServices;
  std::unique_ptr<df::DisabledServices> disabledServices;
  std::unique_ptr<df::DesktopNotifications> notifications;
  std::unique_ptr<df::Renderer> renderer;
  df::InputSystem input;
  df::UiSystem ui;
  df::PhysicsSystem physics;
  df::NavMeshSystem nav;
  df::AnimationSystem anim;
  df::RenderSystem render;
  df::AudioSystem audio;
  std::unique_ptr<DebugDrawSystem> debugDraw;
  std::unique_ptr<AutoplayBot> autoplay;

 private:
  df::ServiceLog ServiceLogger();
};
