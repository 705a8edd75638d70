#include "app/GameRuntime.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "game/GameTypes.h"

void RegisterAllTypes(df::TypeRegistry& types) {
  df::RegisterPhysicsTypes(types);
  df::RegisterNavTypes(types);
  df::RegisterRenderTypes(types);
  df::RegisterUiTypes(types);
  df::RegisterAudioTypes(types);
  RegisterGameTypes(types);
}

GameRuntime::GameRuntime(df::Engine& e, df::Window* window, std::unique_ptr<df::Renderer> r, glm::ivec2 screen,
                         df::InputSource* inputSource)
    : engine(e),
      app(e),
      renderer(std::move(r)),
      input(e, inputSource),
      ui(e),
      physics(e),
      nav(e),
      render(e, *renderer),
      audio(e, window ? df::AudioBackendKind::Auto : df::AudioBackendKind::Silent) {
  RegisterAllTypes(e.types);
  app.headless = window == nullptr;
  app.screenWidth = screen.x;
  app.screenHeight = screen.y;
  e.SetService<df::Application>(&app);
  e.SetService<df::AnalyticsService>(&analytics);
  ui.SetScreenSize({static_cast<float>(screen.x), static_cast<float>(screen.y)});
  render.SetUiDrawList(&ui.drawList());
}

GameRuntime::~GameRuntime() {
  engine.SetService<df::Application>(nullptr);
  engine.SetService<df::AnalyticsService>(nullptr);
}
