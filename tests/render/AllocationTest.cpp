// A steady frame should not touch the heap: gathering, sorting, batching and drawing all
// reuse buffers sized by earlier frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"

namespace {
// Counts heap requests by replacing the global operator new, which adds to a counter while a flag
// is set. A scene with props, lights, fading occluders, an outline, particles and UI batches is
// built and run until its buffers have settled, and then twenty more frames are drawn with the
// flag on and must add nothing. The same routine runs against a headless renderer and a GL one.
// Memory taken by calling malloc directly is not seen by the counter.
std::atomic<long> g_allocations{0};
// One flag for the whole process, so a request from any thread counts while it is set. It stays
// off during setup and warm-up, which are free to allocate.
std::atomic<bool> g_counting{false};
}  // namespace

// The address sanitizer keeps its own allocator books; counting is left to normal builds.
#if defined(__SANITIZE_ADDRESS__)
#define DF_COUNT_ALLOCATIONS 0
#else
#define DF_COUNT_ALLOCATIONS 1
// The standard array form forwards here, so new[] is counted too. Relaxed order is enough because
// the counter guards no other data. Nothing in this body may itself use new, or it would call
// itself.
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // A request for zero bytes must still yield a non-null pointer, while malloc(0) may return null
  // and would end in bad_alloc.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Has to stay paired with the malloc above; both delete forms are replaced so that sized deletes
// also end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace df;

// Owns what the UI batches point to, so it must outlive the RenderSystem that is handed its draw
// list.
struct World3D {
  std::shared_ptr<Material> mats[3];
  UiDrawList ui;
  UiImage atlas;

  explicit World3D(Engine& engine) {
    for (int i = 0; i < 3; ++i) mats[i] = std::make_shared<Material>("M", Color{0.3f * i, 0.5f, 0.7f, 1});
    mats[2]->blend = BlendMode::Transparent;
    GameObject* cam = engine.world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 5, -15});
    cam->transform().SetEulerAngles({15, 0, 0});
    // Looking at a focus past a shop whose body and sign fade.
    Camera* view = cam->AddComponent<Camera>();
    view->fadeOccluders = true;
    // The line from the camera at (0, 5, -15) to this focus passes z = -10 at height 3.15, right
    // by the first piece's centre at 3.2. The second piece is centred 2 to the side, yet is
    // expected to fade along with it, both being children of the shop.
    view->occlusionFocus = {0, 1.3f, -5};
    GameObject* shop = engine.world.CreateGameObject("Shop");
    const std::pair<glm::vec3, glm::vec3> pieces[] = {{{0, 3.2f, -10}, {3, 1, 0.5f}}, {{2, 3.2f, -10}, {1, 0.8f, 0.1f}}};
    for (const auto& [at, size] : pieces) {
      GameObject* piece = engine.world.CreateGameObject("Piece", &shop->transform());
      piece->transform().SetPosition(at);
      piece->transform().SetLocalScale(size);
      auto* r = piece->AddComponent<MeshRenderer>();
      // An aliasing shared_ptr with an empty owner: it points at the shared mesh without owning it
      // and will never delete it.
      r->SetMesh(std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(PrimitiveType::Cube)));
      r->SetSharedMaterial(mats[0]);
    }
    engine.world.CreateGameObject("Sun")->AddComponent<Light>();
    GameObject* lamp = engine.world.CreateGameObject("Lamp");
    lamp->AddComponent<Light>()->type = LightType::Point;
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule};
    // Fills a grid of 20 columns by 15 rows. Shape and material both follow i % 3, so each
    // material comes with one shape, and the hundred capsules are the transparent ones.
    for (int i = 0; i < 300; ++i) {
      GameObject* go = engine.world.CreateGameObject("Prop");
      go->transform().SetPosition({float(i % 20) - 10.0f, 0.5f, float(i / 20)});
      auto* r = go->AddComponent<MeshRenderer>();
      r->SetMesh(std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(shapes[i % 3])));
      r->SetSharedMaterial(mats[i % 3]);
      if (i == 7) go->AddComponent<Outline>();
    }
    GameObject* fx = engine.world.CreateGameObject("Smoke");
    fx->AddComponent<ParticleSystem>()->main().emissionRate = 40;
    atlas.width = atlas.height = 8;
    atlas.rgba.assign(8 * 8 * 4, 255);
    for (int i = 0; i < 50; ++i) {
      UiBatch b;
      // Points into this very object, so a copied World3D would have batches that still refer to
      // the first one's atlas. Alternating with null makes neighbouring batches differ in image.
      b.image = (i % 2) ? &atlas : nullptr;
      b.vertices.resize(60);
      ui.batches.push_back(b);
    }
  }
};

// Under the address sanitizer f still runs but the result is 0, so the zero check passes there and
// only the caller's other expectations have force.
long CountAllocations(const std::function<void()>& f) {
  if (!DF_COUNT_ALLOCATIONS) {
    f();
    return 0;
  }
  g_allocations = 0;
  // Set only after the counter is cleared, and cleared again before the result is read, so nothing
  // outside f is counted, not even building the std::function.
  g_counting = true;
  f();
  g_counting = false;
  return g_allocations.load();
}

// window may be null for a renderer that needs none. Engine, scene and system are declared in this
// order so that they are destroyed in reverse, with the system going before what it refers to.
void RunSteadyFrames(Window* window, Renderer& renderer) {
  Engine engine;
  World3D scene(engine);
  RenderSystem system(engine, renderer, window);
  system.SetUiDrawList(&scene.ui);
  // Warm up until the particle pool is full and every buffer has its size; the warm-up
  // draws lines too, so the driver has built every shader variant it needs.
  for (int i = 0; i < 300; ++i) {
    system.debugLines().Clear();
    system.debugLines().AddBox({0, 1, 0}, {1, 1, 1});
    engine.RunFrame(0.02f);
  }
  long n = CountAllocations([&] {
    for (int i = 0; i < 20; ++i) {
      system.LateUpdate(0.02f);
      system.debugLines().Clear();
      // The same single box as in the warm-up, so the lines need no more room than before.
      system.debugLines().AddBox({0, 1, 0}, {1, 1, 1});
      system.Present();
    }
  });
  EXPECT_EQ(n, 0);
  // These checks prove the frames had real work in them; a renderer that drew nothing would also
  // allocate nothing.
  EXPECT_GT(renderer.stats().itemsVisible, 100);
  EXPECT_GT(renderer.stats().particles, 0);
  EXPECT_EQ(renderer.stats().outlineItems, 1);
  EXPECT_EQ(renderer.stats().fadedOccluders, 2) << "the shop's body and its sign";
}

TEST(SteadyFrame, HeadlessRenderAllocatesNothing) {
  HeadlessRenderer renderer({1280, 720});
  RunSteadyFrames(nullptr, renderer);
}

TEST(SteadyFrame, GlRenderAllocatesNothing) {
  // The final 0 keeps a driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowConfig cfg;
  cfg.width = 320;
  cfg.height = 180;
  cfg.vsync = false;
  WindowOpenResult res;
  auto window = OpenWindow(cfg, res);
  ASSERT_NE(window, nullptr) << res.message;
  auto made = CreateRenderer(*window);
  ASSERT_NE(made.renderer, nullptr) << made.message;
  // The renderer is declared after the window and is therefore destroyed before it.
  RunSteadyFrames(window.get(), *made.renderer);
}

}  // namespace
