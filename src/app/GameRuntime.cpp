/*
 * Assembles the game around an engine owned elsewhere: it builds the systems, registers types and
 * behaviours, and lends the engine pointers to its own service objects. Analytics, attribution and
 * social calls go to one object at a time, which UseNoServices can replace. The destructor takes
 * the pointers back, because the engine outlives this object.
 */
#include "app/GameRuntime.h"

#include "engine/anim/RegisterAnimTypes.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "game/GameTypes.h"

void RegisterAllTypes(df::TypeRegistry& types) {
  df::RegisterPhysicsTypes(types);
  df::RegisterNavTypes(types);
  df::RegisterAnimTypes(types);
  df::RegisterRenderTypes(types);
  df::RegisterUiTypes(types);
  df::RegisterAudioTypes(types);
  RegisterGameTypes(types);
}

// The renderer is moved into its member and then dereferenced for the render system, so r must not
// be null and the renderer member must be declared before render.
GameRuntime::GameRuntime(df::Engine& e, df::Window* window, std::unique_ptr<df::Renderer> r, glm::ivec2 screen,
                         df::InputSource* inputSource, bool drawDebug, bool autoplayBot)
    : engine(e),
      app(e),
      mainLoop(e),
      renderer(std::move(r)),
      input(e, inputSource),
      ui(e),
      physics(e),
      nav(e),
      anim(e),
      render(e, *renderer),
      audio(e, window ? df::AudioBackendKind::Auto : df::AudioBackendKind::Silent) {
  RegisterAllTypes(e.types);
  RegisterGameBehaviours(anim.library.behaviours);
  anim.library.Load(e.resources.dataRoot() / "anim");
  // A null window means headless; the same test picks silent audio and turns off frame
  // preparation.
  app.headless = window == nullptr;
  app.screenWidth = screen.x;
  app.softwareRasteriser = renderer && renderer->softwareRasteriser();
  app.screenHeight = screen.y;
  e.SetService<df::Application>(&app);
  e.SetService<df::AnalyticsService>(&analytics);
  e.SetService<df::AttributionService>(&analytics);
  e.SetService<df::SocialService>(&analytics);
  notifications = std::make_unique<df::DesktopNotifications>(e, e.options().saveDir, app.Now(), ServiceLogger());
  ui.SetScreenSize({static_cast<float>(screen.x), static_cast<float>(screen.y)});
  render.SetUiDrawList(&ui.drawList());
  render.SetPrepareFrames(window != nullptr);
  if (drawDebug) debugDraw = std::make_unique<DebugDrawSystem>(e, physics, nav, render);
  if (autoplayBot) autoplay = std::make_unique<AutoplayBot>(e);
}

GameRuntime::~GameRuntime() {
  // The bot and the debug drawing go first, while the engine and the systems the drawing refers to
  // still exist.
  autoplay.reset();
  debugDraw.reset();
  // The files get what is still queued before the services go.
  fileServices.reset();
  notifications.reset();
  engine.SetService<df::Application>(nullptr);
  engine.SetService<df::AnalyticsService>(nullptr);
  engine.SetService<df::AttributionService>(nullptr);
  engine.SetService<df::SocialService>(nullptr);
}

df::ServiceLog GameRuntime::ServiceLogger() {
  // The log member is read at each call, not copied, so it may be set after the services are
  // built; until then lines are dropped. The callback holds this and must not outlive the runtime.
  return [this](df::LogLevel level, std::string_view line) {
    if (log) log(level, line);
  };
}

void GameRuntime::UseFileServices(const std::filesystem::path& saveDir, std::uintmax_t maxBytesPerFile) {
  disabledServices.reset();
  fileServices = std::make_unique<df::FileServiceSinks>(engine, saveDir, ServiceLogger(), maxBytesPerFile);
}

void GameRuntime::UseNoServices() {
  // The file sinks are destroyed before the slots are set, so nothing their destructor does can
  // undo the lines below.
  fileServices.reset();
  disabledServices = std::make_unique<df::DisabledServices>();
  engine.SetService<df::AnalyticsService>(disabledServices.get());
  engine.SetService<df::AttributionService>(disabledServices.get());
  engine.SetService<df::SocialService>(disabledServices.get());
}
