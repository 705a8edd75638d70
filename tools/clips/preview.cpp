// dayfall_clip_preview: renders characters posed by clips at a moment into a PNG, so a
// pose or a clip can be judged by eye while tuning the description.
//   dayfall_clip_preview --data DIR --out poses.png [--time S] [--yaw DEG] [--body Player] CLIP...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

// Poses one character per named clip, lays them out in a grid of up to five columns, and saves a
// picture of the grid as a PNG. Each clip gets its own small controller, game object and animator,
// which is stepped to the requested time. A camera and a light are then added to the same world,
// and the engine runs two frames with a screenshot requested. The window, renderer, engine and
// systems must exist in that order, since each is built from the ones before it.
int main(int argc, char** argv) {
  std::string data = "data", out = "poses.png", body = "Player";
  float time = 0.5f, yaw = 150.0f;
  std::vector<std::string> clips;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Whatever matches no option is taken as a clip name. The order is kept, because a clip's
    // index decides its cell in the grid.
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--body" && i + 1 < argc) body = argv[++i];
    else if (a == "--time" && i + 1 < argc) time = std::strtof(argv[++i], nullptr);
    else if (a == "--yaw" && i + 1 < argc) yaw = std::strtof(argv[++i], nullptr);
    else clips.push_back(a);
  }
  if (clips.empty()) {
    std::fprintf(stderr, "usage: dayfall_clip_preview --data DIR --out FILE.png [--time S] [--yaw DEG] [--body NAME] CLIP...\n");
    return 2;
  }
  // The final 0 keeps a driver the caller has already set. This has to come before the window is
  // opened, as SDL picks its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  df::WindowConfig cfg;
  // Each cell is 320 by 420 pixels. Adding 4 before dividing by 5 rounds the rows up: 7 clips give
  // 5 columns and 2 rows, so 1600 by 840.
  cfg.width = 320 * static_cast<int>(std::min<size_t>(clips.size(), 5));
  cfg.height = 420 * static_cast<int>((clips.size() + 4) / 5);
  cfg.hidden = true;
  cfg.vsync = false;
  cfg.offscreenWithoutDisplay = true;
  df::WindowOpenResult wr;
  auto window = df::OpenWindow(cfg, wr);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", wr.message.c_str());
    return 1;
  }
  auto made = df::CreateRenderer(*window);
  if (!made.renderer) {
    std::fprintf(stderr, "no renderer: %s\n", made.message.c_str());
    return 1;
  }
  df::Engine engine;
  df::AnimationSystem anim(engine);
  df::RenderSystem render(engine, *made.renderer, window.get());
  try {
    anim.library.Load(data + "/anim");
    int cols = static_cast<int>(std::min<size_t>(clips.size(), 5));
    for (size_t i = 0; i < clips.size(); ++i) {
      // An unknown name ends the whole run before any frame is rendered, so no picture with a
      // missing character is produced.
      if (!anim.library.FindClip(clips[i])) {
        std::fprintf(stderr, "unknown clip %s\n", clips[i].c_str());
        return 1;
      }
      df::AnimatorController c;
      df::AnimError err;
      // One layer with a single state whose motion is the clip, so there is no other state to move
      // to.
      df::Json j = {{"name", "Preview"},
                    {"layers", df::Json::array({{{"name", "Base"},
                                                 {"states", df::Json::array({{{"name", "S"}, {"motion", clips[i]}}})}}})}};
      if (!df::AnimatorController::FromJson(j, "preview", anim.library.clips(), c, err)) {
        std::fprintf(stderr, "%s\n", err.Describe().c_str());
        return 1;
      }
      // The index keeps controller names distinct even when the same clip is listed twice.
      const df::AnimatorController& ctrl = anim.library.AddController("Preview" + std::to_string(i), std::move(c));
      df::GameObject* go = engine.world.CreateGameObject(clips[i]);
      int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
      // Columns are centred on x = 0, 1.6 apart: five columns run from -3.2 to 3.2. Each further
      // row sits 2.1 lower.
      go->transform().SetPositionAndRotation({(col - (cols - 1) * 0.5f) * 1.6f, -row * 2.1f, 0},
                                             df::math::Euler(0, yaw, 0));
      df::BuildBody(*go, anim.library.skeleton(), anim.library.Body(body));
      df::Animator* a = go->AddComponent<df::Animator>();
      // Root motion would carry the character out of its grid cell.
      a->applyRootMotion = false;
      a->SetController(&ctrl);
      a->Step(0.0f);
      a->Step(time);
    }
    int rows = static_cast<int>((clips.size() + 4) / 5);
    df::GameObject* cam = engine.world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    float h = rows * 2.1f;
    // Height is the middle of the rows plus 1, and the distance grows with the larger of the
    // grid's height and its scaled width. For 7 clips, h is 4.2 and the width term 4.8, so the
    // camera sits at y = -0.05, z = -6.3.
    cam->transform().SetPosition({0, 1.0f - (rows - 1) * 1.05f, -(std::max(h, cols * 1.6f * 0.6f) + 1.5f)});
    cam->AddComponent<df::Camera>()->fieldOfView = 60.0f;
    df::GameObject* sun = engine.world.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<df::Light>();
    // Requested ahead of the frames, so that it is already pending when they are rendered.
    render.RequestScreenshot(out);
    engine.RunFrame(1.0f / 60);
    engine.RunFrame(1.0f / 60);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}
