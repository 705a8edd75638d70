/*
 * Looks the scene-wide settings up through the running engine, with a fixed screen size to fall
 * back on.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace df {

RenderSettings* RenderSettings::Current() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetService<RenderSettings>();
}

glm::ivec2 RenderSettings::ScreenSize() {
  if (RenderSettings* s = Current()) return s->screenSize;
  return {1280, 720};
}

}  // namespace df
