// Renderer cost: CPU time to sort, batch and submit 2,000 draw items plus a full
// interface list, the draw calls left after batching, and whole frames per second at
// 1280x720 on whatever GL the machine has (llvmpipe on a server).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"

namespace {

using namespace df;

struct Scene {
  std::vector<std::unique_ptr<Material>> materials;
  std::vector<UiImage> images;
  UiDrawList ui;
  RenderFrame frame;
  ParticleEmitter smoke;

  explicit Scene(int items) {
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder, PrimitiveType::Cone};
    for (int i = 0; i < 16; ++i) {
      materials.push_back(std::make_unique<Material>(
          "M" + std::to_string(i), Color{0.3f + 0.04f * i, 0.5f, 0.8f - 0.04f * i, 1.0f}));
    }
    materials[15]->blend = BlendMode::Transparent;
    materials[15]->baseColor.a = 0.5f;
    Material* ground = materials[0].get();
    frame.camera.pixelWidth = 1280;
    frame.camera.pixelHeight = 720;
    frame.camera.position = {0, 12, -30};
    frame.camera.farClipPlane = 200.0f;
    frame.camera.LookAt({0, 0, 10});
    frame.environment.fogStartDistance = 30;
    frame.environment.fogEndDistance = 120;
    // Ground casts nothing (nothing lies under it), as level data marks it.
    frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Plane), ground,
                           glm::scale(glm::mat4(1.0f), glm::vec3(10, 1, 10)), -1, false});
    for (int i = 1; i < items; ++i) {
      float x = float(i % 50) * 2.0f - 50.0f, z = float(i / 50) * 2.0f - 10.0f;
      glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, 0.6f + 0.2f * float(i % 3), z});
      m = glm::rotate(m, float(i) * 0.37f, glm::vec3(0, 1, 0));
      m = glm::scale(m, glm::vec3(0.8f));
      frame.items.push_back({&SharedPrimitiveMesh(shapes[i % 5]), materials[1 + i % 15].get(), m});
    }
    ParticleSettings s;
    s.maxParticles = 300;
    s.emissionRate = 100;
    s.startLifetime = {2, 3};
    s.startSpeed = {1, 2};
    s.startColor = {0.8f, 0.8f, 0.8f, 0.5f};
    smoke = ParticleEmitter(s);
    smoke.Play();
    for (int i = 0; i < 200; ++i) smoke.Simulate(0.02f, glm::translate(glm::mat4(1.0f), {0, 0, 5}));
    frame.particles.push_back({&smoke, nullptr});

    // A full HUD: 240 widgets over 12 images, some clipped, like a busy level screen.
    images.resize(12);
    for (auto& im : images) {
      im.width = im.height = 64;
      im.rgba.assign(64 * 64 * 4, 200);
    }
    for (int i = 0; i < 240; ++i) {
      UiBatch b;
      b.image = (i % 5 == 0) ? nullptr : &images[(i / 20) % 12];
      float x = float(i % 24) * 52.0f, y = float(i / 24) * 70.0f;
      // A label's worth of glyph quads.
      for (int q = 0; q < 8; ++q) {
        glm::vec2 lo(x + q * 6.0f, y), hi(lo.x + 6.0f, y + 12.0f);
        glm::vec4 c(1, 1, 1, 0.9f);
        b.vertices.insert(b.vertices.end(), {UiVertex{lo, {0, 1}, c}, UiVertex{{hi.x, lo.y}, {1, 1}, c},
                                             UiVertex{hi, {1, 0}, c}, UiVertex{lo, {0, 1}, c},
                                             UiVertex{hi, {1, 0}, c}, UiVertex{{lo.x, hi.y}, {0, 0}, c}});
      }
      b.hasClip = (i / 60) == 2;
      b.clipRect = {0, 0, 1280, 400};
      ui.batches.push_back(std::move(b));
    }
    frame.ui = &ui;
  }
};

void BM_HeadlessFrame2000ItemsWithUi(benchmark::State& state) {
  Scene scene(2000);
  HeadlessRenderer r({1280, 720});
  for (auto _ : state) {
    r.Render(scene.frame);
    benchmark::DoNotOptimize(r.stats().drawCalls);
  }
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["visible"] = r.stats().itemsVisible;
  state.counters["uiDrawCalls"] = r.stats().uiDrawCalls;
}
BENCHMARK(BM_HeadlessFrame2000ItemsWithUi)->Unit(benchmark::kMillisecond);

// The same frame seen past occluders: a wall across the wedge to the focus, and every item
// in groups of ten siblings (arg 1) or ungrouped (arg 0), so the cost of fading attached
// pieces shows against plain fading.
void BM_HeadlessFrame2000ItemsFading(benchmark::State& state) {
  Scene scene(2000);
  RenderFrame& frame = scene.frame;
  frame.camera.fadeOccluders = true;
  frame.camera.occlusionFocus = {0, 1.3f, 10};
  for (int w = 0; w < 4; ++w)
    frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), scene.materials[1 + w].get(),
                           glm::scale(glm::translate(glm::mat4(1.0f), {w * 2.0f - 3.0f, 5, -12}), {2, 3, 0.5f})});
  if (state.range(0) != 0)
    for (std::size_t i = 0; i < frame.items.size(); ++i) frame.items[i].fadeGroup = std::uint32_t(1 + i / 10);
  HeadlessRenderer r({1280, 720});
  for (auto _ : state) {
    r.Render(frame);
    benchmark::DoNotOptimize(r.stats().drawCalls);
  }
  state.counters["faded"] = r.stats().fadedOccluders;
  state.counters["visible"] = r.stats().itemsVisible;
}
BENCHMARK(BM_HeadlessFrame2000ItemsFading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct GlContext {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string error;
  GlContext() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig cfg;
    cfg.vsync = false;
    cfg.hidden = true;
    WindowOpenResult res;
    window = OpenWindow(cfg, res);
    if (!window) {
      error = res.message;
      return;
    }
    auto made = CreateRenderer(*window);
    renderer = std::move(made.renderer);
    error = made.message;
  }
};

GlContext& Gl() {
  static GlContext ctx;
  return ctx;
}

// CPU time of Render(): sorting, batching, uploads and GL submission, without waiting
// for the rasteriser.
void BM_GlSubmit2000ItemsWithUi(benchmark::State& state) {
  GlContext& gl = Gl();
  if (!gl.renderer) {
    state.SkipWithError(gl.error.c_str());
    return;
  }
  Scene scene(2000);
  auto* glr = static_cast<GlRenderer*>(gl.renderer.get());
  gl.renderer->Render(scene.frame);
  glr->Finish();
  for (auto _ : state) {
    gl.renderer->Render(scene.frame);
    state.PauseTiming();
    glr->Finish();
    gl.window->SwapBuffers();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = gl.renderer->stats().drawCalls;
  state.counters["items"] = gl.renderer->stats().itemsSubmitted;
  state.counters["triangles"] = double(gl.renderer->stats().triangles);
}
BENCHMARK(BM_GlSubmit2000ItemsWithUi)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole frames, rasterising included, for a test scene of the given item count.
void BM_GlFullFrame1280x720(benchmark::State& state) {
  GlContext& gl = Gl();
  if (!gl.renderer) {
    state.SkipWithError(gl.error.c_str());
    return;
  }
  Scene scene(int(state.range(0)));
  RenderPipelineSettings pipeline;
  pipeline.shadows = state.range(1) != 0;
  gl.renderer->SetPipeline(pipeline);
  auto* glr = static_cast<GlRenderer*>(gl.renderer.get());
  for (auto _ : state) {
    gl.renderer->Render(scene.frame);
    glr->Finish();
    gl.window->SwapBuffers();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = gl.renderer->stats().drawCalls;
  state.counters["triangles"] = double(gl.renderer->stats().triangles);
  gl.renderer->SetPipeline(RenderPipelineSettings{});
}
// Items, shadows on or off.
BENCHMARK(BM_GlFullFrame1280x720)
    ->Args({200, 1})
    ->Args({200, 0})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
