// The render components on real objects of a headless engine: what the render system
// gathers, which camera and sun it picks, and what content files can say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

using namespace df;

// A real engine over a temporary data folder, drawn by a headless renderer. Tests build objects,
// run frames, then read what the render system gathered and what the renderer counted.
class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("dayfall-render-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    EngineOptions o;
    o.dataDir = root / "data";
    engine = std::make_unique<Engine>(o);
    RegisterRenderTypes(engine->types);
    // Tests count on 800x600: camera pixel sizes and scaled scene sizes are worked out from it.
    renderer = std::make_unique<HeadlessRenderer>(glm::ivec2(800, 600));
    // The system is built on the engine and the renderer, so both must exist before it and outlive
    // it.
    system = std::make_unique<RenderSystem>(*engine, *renderer);
    cube = std::make_shared<Material>("Cube", Color{1, 0, 0, 1});
  }
  void TearDown() override {
    // The system goes before the engine it was built on. The renderer is a member and lives until
    // the fixture itself is destroyed.
    system.reset();
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) {
    auto p = root / "data" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // The position is in world space even under a parent: the sign test places a sign at x 3.44
  // under a building at x 7.
  GameObject* Box(const char* name, glm::vec3 pos, Transform* parent = nullptr) {
    GameObject* go = engine->world.CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    // The aliasing constructor with an empty owner gives a pointer that owns nothing. The shared
    // primitive mesh is therefore not deleted when the renderer lets go of it.
    r->SetMesh(std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(PrimitiveType::Cube)));
    // All boxes share one material and one mesh, which is what lets them fall into a single batch.
    r->SetSharedMaterial(cube);
    return go;
  }
  Camera* MainCamera(glm::vec3 pos = {0, 0, -10}) {
    GameObject* go = engine->world.CreateGameObject("Main Camera");
    // The tag is what makes this camera Camera::main(); a camera without it can still render.
    go->tag = "MainCamera";
    go->transform().SetPosition(pos);
    return go->AddComponent<Camera>();
  }
  void Frame(float dt = 0.02f) { engine->RunFrame(dt); }

  std::filesystem::path root;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<HeadlessRenderer> renderer;
  std::unique_ptr<RenderSystem> system;
  std::shared_ptr<Material> cube;
};

TEST_F(RenderSystemTest, MainCameraIsTheTaggedOneAndProjectsAtTheRendererSize) {
  GameObject* other = engine->world.CreateGameObject("Other");
  // An untagged camera is not the main one, yet it renders while there is no tagged one.
  other->AddComponent<Camera>()->depth = 5;
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::Rendering(), other->GetComponent<Camera>());
  Camera* cam = MainCamera();
  cam->transform().SetEulerAngles({10, 30, 0});
  cam->fieldOfView = 50;
  EXPECT_EQ(Camera::main(), cam);
  Frame();
  // The tagged camera is used although the other one was made first and has depth 5.
  EXPECT_EQ(system->lastCamera(), cam);
  EXPECT_EQ(cam->pixelWidth(), 800);
  EXPECT_EQ(cam->pixelHeight(), 600);
  // The component is the pose of its transform put through the shared camera math.
  glm::vec3 p(3, 1, 8);
  CameraView v;
  v.position = cam->transform().position();
  v.rotation = cam->transform().rotation();
  v.fieldOfView = 50;
  v.pixelWidth = 800;
  v.pixelHeight = 600;
  // The same pose and lens put straight into the camera math must give the same screen point as
  // the component.
  glm::vec3 a = cam->WorldToScreenPoint(p), b = v.WorldToScreenPoint(p);
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
  // Goes back from the screen point to a ray. The cross product of two unit directions has the
  // length of the sine of their angle, so near 0 means that the ray passes through p.
  Ray r = cam->ScreenPointToRay(a);
  EXPECT_NEAR(glm::length(glm::cross(r.direction, glm::normalize(p - r.origin))), 0.0f, 1e-3f);
  cam->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  renderer->Resize({1024, 768});
  // The new size reaches the camera with the next frame, which now falls back to the untagged
  // camera.
  Frame();
  EXPECT_EQ(system->lastCamera(), other->GetComponent<Camera>());
  EXPECT_EQ(other->GetComponent<Camera>()->pixelWidth(), 1024);
}

TEST_F(RenderSystemTest, ContactShadowsSitUnderShownObjectsInOneCall) {
  MainCamera();
  GameObject* a = engine->world.CreateGameObject("A");
  a->transform().SetPosition({1, 0, 5});
  auto* shadow = a->AddComponent<ContactShadow>();
  shadow->radius = 0.5f;
  shadow->strength = 2.0f;  // clamped: a disc is never more than black
  GameObject* b = engine->world.CreateGameObject("B");
  b->transform().SetPosition({-1, 0, 5});
  b->AddComponent<ContactShadow>();
  GameObject* hidden = engine->world.CreateGameObject("Hidden");
  hidden->AddComponent<ContactShadow>();
  hidden->SetActive(false);
  engine->RunFrame(0.02f);
  const auto& discs = system->frame().contactShadows;
  ASSERT_EQ(discs.size(), 2u);
  // The object stands at y 0, so the disc's y is the component's height setting alone.
  EXPECT_EQ(discs[0].position, glm::vec3(1, shadow->height, 5));
  EXPECT_FLOAT_EQ(discs[0].radius, 0.5f);
  EXPECT_FLOAT_EQ(discs[0].strength, 1.0f);
  EXPECT_EQ(renderer->stats().contactShadows, 2);
  const int withDiscs = renderer->stats().drawCalls;
  // Covers two ways to hide a disc: switching off the object and switching off just the component.
  b->SetActive(false);
  a->GetComponent<ContactShadow>()->SetEnabled(false);
  engine->RunFrame(0.02f);
  EXPECT_TRUE(system->frame().contactShadows.empty());
  // Two discs disappear but only one draw call does, so both were drawn together.
  EXPECT_EQ(renderer->stats().drawCalls, withDiscs - 1);
}

TEST_F(RenderSystemTest, RenderersThatStayPutCountAsStillSceneryAfterAWhile) {
  MainCamera();
  GameObject* crate = Box("Crate", {0, 0, 5});
  GameObject* runner = Box("Runner", {2, 0, 5});
  // Items come in creation order here: 0 is the crate and 1 the runner.
  auto still = [&](std::size_t i) { return system->frame().items[i].still; };
  for (std::uint64_t f = 1; f <= kStillFrames; ++f) {
    runner->transform().SetPosition({2, 0, 5.0f + 0.1f * float(f)});
    Frame();
    // The right side is false throughout this loop, so the crate must not count as still during
    // the first kStillFrames frames. The frame after the loop is the first that may say so.
    ASSERT_EQ(still(0), f > kStillFrames) << "frame " << f;
  }
  Frame();
  EXPECT_TRUE(still(0));
  EXPECT_FALSE(still(1)) << "moved every frame";
  crate->transform().SetPosition({0, 0.01f, 5});  // nudged: it starts over
  Frame();
  EXPECT_FALSE(still(0));
  // Hidden for a while: back where it was, it is not known to have stayed put meanwhile.
  for (std::uint64_t f = 0; f < kStillFrames; ++f) Frame();
  // One frame saw the nudge and kStillFrames more have passed since, so the crate counts as still
  // again.
  EXPECT_TRUE(still(0));
  crate->SetActive(false);
  Frame();
  crate->SetActive(true);
  Frame();
  // Hiding and showing may change the order of the items, so they are told apart by x, held in the
  // matrix's translation column: the crate is at 0, the runner at 2.
  for (const DrawItem& item : system->frame().items) {
    if (item.matrix[3].x == 0.0f) EXPECT_FALSE(item.still) << "the crate, shown again";
    else EXPECT_TRUE(item.still) << "the runner, put since";
  }
}

TEST_F(RenderSystemTest, OnlyShownObjectsWithEnabledRenderersAreDrawn) {
  MainCamera();
  GameObject* parent = Box("Parent", {0, 0, 0});
  GameObject* child = Box("Child", {1, 0, 0}, &parent->transform());
  GameObject* loose = Box("Loose", {-1, 0, 0});
  Frame();
  EXPECT_EQ(system->frame().items.size(), 3u);
  EXPECT_EQ(renderer->stats().opaqueBatches, 1);  // one mesh, one shared material
  // Three boxes less the parent and its child leave the loose one.
  parent->SetActive(false);  // hides the child too
  Frame();
  EXPECT_EQ(system->frame().items.size(), 1u);
  parent->SetActive(true);
  child->GetComponent<MeshRenderer>()->SetEnabled(false);
  Frame();
  EXPECT_EQ(system->frame().items.size(), 2u);
  engine->world.Destroy(loose);
  Frame();
  // A second frame runs before the list is read, so it does not matter if the destroyed object was
  // still gathered in the first.
  Frame();
  ASSERT_EQ(system->frame().items.size(), 1u);
  // The item left is the parent at the origin; the child sits at x 1 and the loose box was at -1.
  EXPECT_EQ(system->frame().items[0].matrix[3], glm::vec4(0, 0, 0, 1));
}

TEST_F(RenderSystemTest, SignOnABuildingFadesWithTheBuildingItHangsOn) {
  // A building as the levels lay them out: an empty object holding its body and a sign
  // on the facade. The camera has swung inside the body; the sign is above the view's
  // wedge but would hang solid in the air next to the see-through body.
  Camera* cam = MainCamera({4.5f, 2.5f, -6});
  cam->transform().LookAt({0.5f, 1.3f, 2});
  cam->fadeOccluders = true;
  cam->occlusionFocus = {0.5f, 1.3f, 2};
  GameObject* building = engine->world.CreateGameObject("Bldg");
  building->transform().SetPosition({7, 0, 0});
  // Scaled to 7x9x20 around (7, 4.5, 0), the body spans x 3.5 to 10.5, y 0 to 9 and z -10 to 10.
  // The camera at (4.5, 2.5, -6) is therefore inside it.
  Box("Body", {7, 4.5f, 0}, &building->transform())->transform().SetLocalScale({7, 9, 20});
  // Spans x 3.38 to 3.5, so it touches the body's facade. The parent is unscaled, so the local
  // scale is the world size.
  Box("Sign", {3.44f, 4.2f, 2}, &building->transform())->transform().SetLocalScale({0.12f, 1, 3});
  // The lamp hangs close to the sign but has no parent, so it must not fade along with the
  // building.
  Box("Lamp", {3.0f, 4.2f, 4})->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
  Frame();
  ASSERT_EQ(system->frame().items.size(), 3u);
  EXPECT_EQ(renderer->stats().fadedOccluders, 2);
  int solid = 0;
  // Counts instances, not batches, since one batch can hold several boxes.
  for (const DrawBatch& b : renderer->queue().opaque()) solid += int(b.instanceCount);
  EXPECT_EQ(solid, 1) << "the loose lamp stays solid";

  // A block drawn by its own object, with its stripe a child of it: one piece too.
  engine->world.Destroy(building);
  GameObject* block = Box("Cover", {2, 1.2f, -2});
  block->transform().SetLocalScale({3, 1, 1});
  // The block is 3 wide, so dividing by 3 makes the stripe 0.02 wide in the world. At x 0.48 it
  // lies just in front of the block's side at 0.5.
  Box("Stripe", {0.48f, 1.2f, -2}, &block->transform())->transform().SetLocalScale({0.02f / 3, 0.05f, 0.9f});
  Frame();
  Frame();
  // Block, stripe and the lamp from before; the destroyed building's body and sign are gone.
  ASSERT_EQ(system->frame().items.size(), 3u);
  EXPECT_EQ(renderer->stats().fadedOccluders, 2) << "the block and its stripe";
}

TEST_F(RenderSystemTest, SharedMaterialChangesEveryUserButAnOwnCopyDoesNot) {
  MainCamera();
  GameObject* a = Box("A", {0, 0, 0});
  GameObject* b = Box("B", {1, 0, 0});
  Texture winter = Texture::Solid({1, 1, 1, 1});
  // Boxes share the fixture's material, so a texture set through A is seen through B.
  a->GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_BaseMap", &winter);
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial()->GetTexture("_BaseMap"), &winter);
  // Asking for material() gives this renderer a copy of its own, and later calls return that same
  // copy. Changes to it leave the shared material alone.
  Material* own = b->GetComponent<MeshRenderer>()->material();
  own->baseColor = {0, 1, 0, 1};
  EXPECT_NE(own, cube.get());
  EXPECT_EQ(cube->baseColor, (Color{1, 0, 0, 1}));
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->material(), own);  // made once
  Frame();
  // The mesh is still the same, but two different materials cannot share a batch.
  EXPECT_EQ(renderer->stats().opaqueBatches, 2);
}

TEST_F(RenderSystemTest, SunIsTheSettingsLightOrTheFirstDirectionalOne) {
  MainCamera();
  Box("Box", {0, 0, 0});
  GameObject* lamp = engine->world.CreateGameObject("Lamp");
  // The point light is made first, to show that the sun is the first directional light and not
  // simply the first light.
  lamp->AddComponent<Light>()->type = LightType::Point;
  lamp->transform().SetPosition({0, 2, 0});
  GameObject* sunGo = engine->world.CreateGameObject("Sun");
  // The type is left at its default, which must be directional for this light to be picked.
  Light* sun = sunGo->AddComponent<Light>();
  // Turning 90 degrees about x points the forward axis down, hence a direction of y -1.
  sunGo->transform().SetEulerAngles({90, 0, 0});  // straight down
  sun->color = {1, 0.5f, 0.25f, 1};
  sun->shadowStrength = 0.6f;
  GameObject* moonGo = engine->world.CreateGameObject("Moon");
  Light* moon = moonGo->AddComponent<Light>();
  moon->shadows = LightShadows::None;
  Frame();
  const SunLight& s = system->frame().sun;
  EXPECT_TRUE(s.enabled);
  EXPECT_NEAR(s.direction.y, -1.0f, 1e-5f);
  EXPECT_EQ(s.color, glm::vec4(1, 0.5f, 0.25f, 1));
  EXPECT_FLOAT_EQ(s.shadowStrength, 0.6f);
  EXPECT_EQ(system->frame().pointLights.size(), 1u);
  // A light named in the settings wins over the first directional one. The moon casts no shadows,
  // and that tells the two apart.
  system->settings().sun = moon;
  Frame();
  EXPECT_FALSE(system->frame().sun.shadows);
  moonGo->SetActive(false);
  sunGo->SetActive(false);
  // The settings still name the moon, but with it and the other directional light hidden there is
  // no sun.
  Frame();
  EXPECT_FALSE(system->frame().sun.enabled);
}

TEST_F(RenderSystemTest, AtmosphereComesFromSettingsAndTheCameraBackground) {
  Camera* cam = MainCamera();
  RenderSettings* rs = RenderSettings::Current();
  // The current settings are those of the living render system; once it is destroyed there are
  // none.
  ASSERT_EQ(rs, &system->settings());
  rs->ambientLight = {0.1f, 0.2f, 0.3f, 1};
  rs->fogColor = {0.5f, 0.5f, 0.6f, 1};
  rs->fogEndDistance = 80;
  cam->backgroundColor = rs->fogColor;  // a level clears to its fog colour
  RenderPipelineSettings low;
  // Half of 800x600 gives the 400x300 scene size checked below.
  low.renderScale = 0.5f;
  low.shadows = false;
  rs->SetPipeline(low);
  rs->SetTextureMipLimit(2);
  Frame();
  const RenderEnvironment& env = system->frame().environment;
  EXPECT_EQ(env.ambientLight, glm::vec4(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(env.backgroundColor, env.fogColor);
  EXPECT_FLOAT_EQ(env.fogEndDistance, 80);
  EXPECT_EQ(renderer->sceneSize(), glm::ivec2(400, 300));
  EXPECT_EQ(renderer->textureMipLimit(), 2);
  // Destroyed early to see the current settings go; the reset in TearDown then finds an empty
  // pointer and does nothing.
  system.reset();
  EXPECT_EQ(RenderSettings::Current(), nullptr);
}

TEST_F(RenderSystemTest, ParticlesRunOnGameTimeAndRestartWhenShownAgain) {
  MainCamera();
  GameObject* fx = engine->world.CreateGameObject("Blood");
  auto* ps = fx->AddComponent<ParticleSystem>();
  // Ten frames of 0.02 seconds at 50 a second make 10 particles. The long lifetime keeps any from
  // dying meanwhile.
  ps->main().emissionRate = 50;
  ps->main().startLifetime = {10, 10};
  ps->main().looping = false;
  ps->main().duration = 0.5f;
  fx->SetActive(false);
  fx->SetActive(true);  // pooled effects are replayed by hiding and showing
  for (int i = 0; i < 10; ++i) Frame(0.02f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  // Frames go on with the same step, but scaled game time stands still, so nothing is emitted.
  engine->time.timeScale = 0.0f;
  for (int i = 0; i < 10; ++i) Frame(0.02f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  engine->time.timeScale = 1.0f;
  EXPECT_EQ(system->frame().particles.size(), 1u);
  // Hiding stops the system and drops its particles at once, without a frame in between.
  fx->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  fx->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  Frame(0.02f);
  // Starting again from none, 0.02 seconds at 50 a second gives one particle; continuing the old
  // run would give about 11.
  EXPECT_NEAR(ps->particleCount(), 1, 1);
}

TEST_F(RenderSystemTest, OutlineMarksItsListedRenderersWhileEnabled) {
  MainCamera();
  GameObject* a = Box("A", {0, 0, 0});
  GameObject* b = Box("B", {1, 0, 0});
  GameObject* holder = engine->world.CreateGameObject("Highlight");
  auto* outline = holder->AddComponent<Outline>();
  outline->renderers.push_back(a->GetComponent<MeshRenderer>());
  outline->outlineColor = {0, 1, 0, 1};
  Frame();
  const auto& items = system->frame().items;
  ASSERT_EQ(items.size(), 2u);
  // The number is an index into the frame's outlines, and -1 means no outline.
  EXPECT_EQ(items[0].outline, 0);
  EXPECT_EQ(items[1].outline, -1);
  EXPECT_EQ(system->frame().outlines[0].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(renderer->stats().outlineItems, 1);
  outline->SetEnabled(false);
  Frame();
  EXPECT_EQ(system->frame().items[0].outline, -1);
  EXPECT_EQ(renderer->stats().outlineItems, 0);
  // With no list it rings its own object's renderers.
  b->AddComponent<Outline>();
  Frame();
  // The disabled outline takes no slot, so B's outline is number 0.
  EXPECT_EQ(system->frame().items[1].outline, 0);
}

TEST_F(RenderSystemTest, ContentSetsRenderFieldsAndSharesMaterialsByPath) {
  std::filesystem::create_directories(root / "data/textures/Env");
  // Four RGBA pixels, 8 bytes a row: red and green in the first row, blue and white in the second.
  const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(stbi_write_png((root / "data/textures/Env/Road.png").c_str(), 2, 2, 4, px, 8));
  // The base map is named relative to the textures folder and without its extension.
  Write("assets/Materials/Road.json", R"({"name": "Road", "baseColor": "#808080", "baseMap": "Env/Road",
                                         "textureScale": [2, 2]})");
  // The outline names a child by its object name and must end up pointing to that child's
  // renderer.
  Write("templates/Street.json", R"({
    "name": "Street",
    "components": [
      {"component": "MeshRenderer", "mesh": "Plane", "materials": ["Materials/Road"]},
      {"component": "Outline", "renderers": ["Lamp"], "outlineWidth": 2}],
    "children": [
      {"name": "Lamp", "components": [
        {"component": "MeshRenderer", "mesh": "Cylinder", "materials": ["Materials/Road"], "castShadows": false},
        {"component": "Light", "type": "Point", "color": [1, 0.8, 0.4], "intensity": 2, "range": 6},
        {"component": "ParticleSystem", "main": {"maxParticles": 20, "emissionRate": 5, "shape": "Sphere",
          "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]},
         "texture": {"solid": "#FFFFFF", "size": 8}}]},
      {"name": "Cam", "tag": "MainCamera", "components": [
        {"component": "Camera", "fieldOfView": 65, "backgroundColor": [0.2, 0.3, 0.4]}]}]})");
  GameObject* street = engine->resources.Instantiate("Street");
  ASSERT_NE(street, nullptr);
  auto* road = street->GetComponent<MeshRenderer>();
  auto* lamp = street->transform().Find("Lamp")->gameObject().GetComponent<MeshRenderer>();
  ASSERT_NE(road->sharedMaterial(), nullptr);
  // Both name the same material path, so they must hold the very same object.
  EXPECT_EQ(road->sharedMaterial(), lamp->sharedMaterial());
  const Texture* tex = road->sharedMaterial()->GetTexture("_BaseMap");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  // Pixel (1, 0) is green, so y 0 is the first row of the file.
  EXPECT_EQ(tex->GetPixel(1, 0), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(road->sharedMesh(), &SharedPrimitiveMesh(PrimitiveType::Plane));
  EXPECT_FALSE(lamp->castShadows);
  EXPECT_EQ(Camera::main()->fieldOfView, 65);
  auto* ps = lamp->gameObject().GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->main().shape, EmitterShape::Sphere);
  EXPECT_EQ(ps->main().colorOverLifetime.size(), 2u);
  EXPECT_EQ(ps->texture.get()->width(), 8);
  // The reference must lead to the lamp of this instance, not to the one in the template it was
  // made from.
  EXPECT_EQ(street->GetComponent<Outline>()->renderers[0].Get(), lamp);
  Frame();
  EXPECT_EQ(system->frame().items.size(), 2u);
  EXPECT_EQ(system->frame().pointLights.size(), 1u);
  // A colour given as three numbers gets an alpha of 1.
  EXPECT_EQ(system->frame().environment.backgroundColor, glm::vec4(0.2f, 0.3f, 0.4f, 1));
  // With the frame above this is 1.02 seconds at 5 a second, so about 5 particles.
  for (int i = 0; i < 50; ++i) Frame();  // 5 per second for a second
  EXPECT_NEAR(ps->particleCount(), 5, 1);
}

TEST_F(RenderSystemTest, PipelineSettingsLoadAsSharedAssetsPerQuality) {
  Write("assets/Render/Low.json", R"({"name": "Low", "renderScale": 0.75, "shadows": false, "msaaSampleCount": 1})");
  Write("assets/Render/High.json", R"({"name": "High", "shadowResolution": 4096, "msaaSampleCount": 4})");
  auto low = engine->resources.LoadAsset<RenderPipelineSettings>("Render/Low");
  auto high = engine->resources.LoadAsset<RenderPipelineSettings>("Render/High");
  // Loading the same path twice must give the same object, not an equal copy.
  EXPECT_EQ(low, engine->resources.LoadAsset<RenderPipelineSettings>("Render/Low"));
  EXPECT_FALSE(low->shadows);
  EXPECT_FLOAT_EQ(low->renderScale, 0.75f);
  EXPECT_TRUE(high->shadows);  // defaults fill what a file leaves out
  EXPECT_EQ(high->msaaSampleCount, 4);
  MainCamera();
  system->settings().SetPipeline(*low);
  Frame();
  EXPECT_EQ(renderer->pipeline().name, "Low");
  // 0.75 of 800x600.
  EXPECT_EQ(renderer->sceneSize(), glm::ivec2(600, 450));
  // Text where a number belongs must throw instead of leaving the default in place.
  Write("assets/Render/Bad.json", R"({"renderScale": "big"})");
  EXPECT_THROW(engine->resources.LoadAsset<RenderPipelineSettings>("Render/Bad"), ContentError);
}

TEST_F(RenderSystemTest, BadRenderContentFailsNamingTheField) {
  // The field text is spliced into a component as it stands, and the last member is a fragment the
  // error must contain.
  struct Case {
    const char* component;
    const char* field;
    const char* expect;
  };
  const Case cases[] = {
      {"MeshRenderer", R"("mesh": "Teapot")", "unknown mesh \"Teapot\""},
      {"MeshRenderer", R"("materials": ["Materials/Missing"])", "materials[0]"},
      {"Light", R"("type": "Laser")", "unknown value \"Laser\""},
      {"ParticleSystem", R"("texture": "Nope/None")", "texture \"Nope/None\""},
      {"ParticleSystem", R"("texture": {"plaid": 1})", "unknown texture member"},
      {"Camera", R"("fieldOfVeiw": 60)", "fieldOfVeiw"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A name of its own for each case keeps an earlier template from being reused, and lets the
    // check below see that the error names the right one.
    std::string name = "Bad" + std::to_string(n++);
    Write("templates/" + name + ".json", std::string(R"({"name": "X", "components": [{"component": ")") +
                                             c.component + "\", " + c.field + "}]}");
    std::string error;
    try {
      engine->resources.LoadTemplate(name);
    } catch (const ContentError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.component << ": " << error;
    // The message must lead to the template file as well as to the field at fault.
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// The path `--screenshot FILE --frames N` takes: a real engine, an off-screen window, the
// GL renderer, the render system showing frames and writing the last one.
TEST(RenderSystemWindow, ScreenshotOfTheNthFrameThroughTheOffscreenDriver) {
  using namespace df;
  // The last argument keeps a driver already set in the environment. The variable must be in place
  // before the window opens, since SDL chooses its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowConfig cfg;
  cfg.width = 200;
  cfg.height = 100;
  WindowOpenResult res;
  auto window = OpenWindow(cfg, res);
  ASSERT_NE(window, nullptr) << res.message;
  auto made = CreateRenderer(*window);
  ASSERT_NE(made.renderer, nullptr) << made.message;
  Engine engine;
  // Declared after the engine, the renderer and the window, so it is destroyed before them.
  RenderSystem system(engine, *made.renderer, window.get());
  GameObject* camGo = engine.world.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  // Blue has no red in it, so the red channel alone tells the box from the background.
  cam->backgroundColor = {0, 0, 1, 1};
  GameObject* box = engine.world.CreateGameObject("Box");
  box->transform().SetPosition({0, 0, 5});
  auto* r = box->AddComponent<MeshRenderer>();
  r->SetMesh(std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(PrimitiveType::Cube)));
  auto mat = std::make_shared<Material>("Lamp", Color{0, 0, 0, 1});
  // Unlit, black and glowing red, the box looks the same whatever the lighting, so its red can be
  // tested against a fixed number.
  mat->unlit = true;
  mat->emission = {1, 0, 0, 1};
  r->SetSharedMaterial(mat);
  std::string path = std::string(DAYFALL_BINARY_DIR) + "/render_system_shot.png";
  // A picture left by an earlier run could otherwise pass for this one.
  std::filesystem::remove(path);
  const int frames = 3;
  for (int i = 0; i < frames; ++i) {
    // Asked for just before the last frame runs, so that this frame is the one written.
    if (i == frames - 1) system.RequestScreenshot(path);
    // The box moves each frame; the file must show where it stood in the last one.
    box->transform().SetPosition({float(i) - 2.0f, 0, 5});
    engine.RunFrame(1.0f / 60.0f);
  }
  ASSERT_TRUE(system.screenshotResult().ok) << system.screenshotResult().message;
  int w = 0, h = 0, n = 0;
  // The 4 asks for four channels whatever the file holds, which is why the pixel lookup below
  // steps by 4 bytes.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 200);
  // z 4.5 is the near face of a box with sides of 1 centred at z 5. The box stood at x -2, -1 and
  // then 0, so the first point must show it and the second, its starting place, must not.
  glm::vec3 at = cam->WorldToScreenPoint({0, 0, 4.5f});
  glm::vec3 old = cam->WorldToScreenPoint({-2, 0, 4.5f});
  // Screen y counts up from the bottom while image rows count down from the top, so the row is
  // flipped: y 0 is row 99 of 100.
  auto red = [&](glm::vec3 s) { return data[((h - 1 - int(s.y)) * w + int(s.x)) * 4]; };
  EXPECT_GT(red(at), 250);
  EXPECT_LT(red(old), 5);
  stbi_image_free(data);
}

}  // namespace
