/*
 * Turns the live components into one RenderFrame and hands it to the renderer. The constructor
 * publishes the settings and the system as engine services; after that LateUpdate advances
 * particles, and Present gathers, passes the pipeline and mip limit on, renders, takes a pending
 * screenshot and swaps. Gather reads the component registries and leaves marks on the
 * MeshRenderers, with _gatherCount as the clock that tells this gather's marks from older ones.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace df {

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer, Window* window)
    : _engine(engine), _renderer(renderer), _window(window) {
  _settings.screenSize = _renderer.currentOutputSize();
  _engine.SetService<RenderSettings>(&_settings);
  _engine.SetService<RenderSystem>(this);
  _engine.AddSystem(*this);
}

RenderSystem::~RenderSystem() {
  _engine.RemoveSystem(*this);
  // A service slot is cleared only while it still points here, so a render system registered later
  // keeps its own entries.
  if (_engine.GetService<RenderSettings>() == &_settings) _engine.SetService<RenderSettings>(nullptr);
  if (_engine.GetService<RenderSystem>() == this) _engine.SetService<RenderSystem>(nullptr);
}

// Refreshed at the start of the frame and again in Gather, so a resize in between is taken up
// before drawing.
void RenderSystem::BeginFrame() { _settings.screenSize = _renderer.currentOutputSize(); }

void RenderSystem::LateUpdate(float dt) {
  for (ParticleSystem* p : RenderRegistry<ParticleSystem>::All())
    if (p->isActiveAndEnabled()) p->Simulate(dt);
}

void RenderSystem::Gather() {
  // Advanced first, since the outline and stillness marks below are compared with this gather's
  // number.
  ++_gatherCount;
  _frame.Clear();
  _settings.screenSize = _renderer.currentOutputSize();
  _camera = Camera::Rendering();
  RenderEnvironment& env = _frame.environment;
  env.ambientLight = _settings.ambientLight.vec();
  env.fog = _settings.fog;
  env.fogColor = _settings.fogColor.vec();
  env.fogStartDistance = _settings.fogStartDistance;
  env.fogEndDistance = _settings.fogEndDistance;
  env.grade = _settings.colorGrade;
  _frame.lines = &_lines;
  _frame.ui = _ui;
  if (!_camera) {
    // Nothing to look through: the interface alone, over black.
    env.backgroundColor = {0, 0, 0, 1};
    _frame.drawScene = false;
    // Leaving here skips the mesh loop, so gatheredAt falls behind and the stillness of each
    // renderer starts over once a camera is back.
    return;
  }
  _frame.camera = _camera->DrawnView();
  env.backgroundColor = _camera->backgroundColor.vec();

  Light* sun = _settings.sun.Get();
  // A chosen sun that is disabled or not directional counts as none, which lets the search below
  // pick a replacement.
  if (sun && !(sun->isActiveAndEnabled() && sun->type == LightType::Directional)) sun = nullptr;
  if (!sun) {
    for (Light* l : RenderRegistry<Light>::All())
      if (l->isActiveAndEnabled() && l->type == LightType::Directional) {
        sun = l;
        break;
      }
  }
  _frame.sun.enabled = sun != nullptr;
  if (sun) {
    _frame.sun.direction = sun->transform().forward();
    _frame.sun.color = sun->color.vec();
    _frame.sun.intensity = sun->intensity;
    _frame.sun.shadows = sun->shadows != LightShadows::None;
    _frame.sun.shadowStrength = sun->shadowStrength;
  }
  for (Light* l : RenderRegistry<Light>::All()) {
    // Spot lights light like point lights: no cone, which the scenery never relies on.
    if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->intensity <= 0.0f) continue;
    // Intensity is folded into a point light's colour here, while the sun carries it as a field of
    // its own.
    _frame.pointLights.push_back({l->transform().position(), l->color.vec() * l->intensity, l->range});
  }
  if (_frame.pointLights.size() > kMaxPointLights) {
    // The nearest ones matter most on screen.
    const glm::vec3 eye = _frame.camera.position;
    // Only the first kMaxPointLights places are put in order; the rest stay unordered and are cut
    // off by the resize. Distance alone decides, so a strong light far away loses to a weak one
    // nearby.
    std::partial_sort(_frame.pointLights.begin(), _frame.pointLights.begin() + kMaxPointLights,
                      _frame.pointLights.end(), [&](const PointLight& a, const PointLight& b) {
                        return glm::distance(a.position, eye) < glm::distance(b.position, eye);
                      });
    _frame.pointLights.resize(kMaxPointLights);
  }

  // Has to run before the mesh loop, which reads the marks set here. A renderer claimed by two
  // outlines keeps the index of the later one.
  for (Outline* o : RenderRegistry<Outline>::All()) {
    if (!o->isActiveAndEnabled()) continue;
    int index = int(_frame.outlines.size());
    _frame.outlines.push_back({o->outlineColor.vec(), o->outlineWidth});
    auto mark = [&](MeshRenderer* r) {
      r->outlineIndex = index;
      // The gather number saves clearing old marks: an index left from an earlier gather fails the
      // comparison in the mesh loop and gives -1.
      r->outlineFrame = _gatherCount;
    };
    if (o->renderers.empty()) {
      _scratchRenderers.clear();
      o->gameObject().GetComponentsInChildren<MeshRenderer>(_scratchRenderers);
      for (MeshRenderer* r : _scratchRenderers) mark(r);
    } else {
      for (const Ref<MeshRenderer>& ref : o->renderers)
        if (MeshRenderer* r = ref.Get()) mark(r);
    }
  }

  for (MeshRenderer* r : RenderRegistry<MeshRenderer>::All()) {
    if (!r->isActiveAndEnabled()) continue;
    const Mesh* mesh = r->sharedMesh();
    const Material* mat = r->sharedMaterial();
    if (!mesh || !mat) continue;
    DrawItem item;
    item.mesh = mesh;
    item.material = mat;
    item.matrix = r->transform().localToWorldMatrix();
    item.castShadows = r->castShadows;
    // Siblings under one object are its pieces (a building's body, windows and sign), and an
    // object drawn with pieces of its own heads their group (a cover block and its stripe).
    const Transform& at = r->transform();
    // Having children wins over having a parent, so an object in the middle of a tree heads its
    // own group and is not in its parent's. A lone root object keeps the item's default group.
    if (at.childCount() > 0) item.fadeGroup = at.gameObject().id().index;
    else if (const Transform* parent = at.parent()) item.fadeGroup = parent->gameObject().id().index;
    // Moved, new, back after a gap or given another mesh: still again only after
    // kStillFrames unchanged gathers.
    if (r->gatheredAt + 1 != _gatherCount || r->gatheredMatrix != item.matrix || r->gatheredMesh != mesh ||
        r->gatheredMeshRevision != mesh->revision()) {
      r->gatheredMatrix = item.matrix;
      r->gatheredMesh = mesh;
      r->gatheredMeshRevision = mesh->revision();
      r->stillSince = _gatherCount;
    }
    // Stamped whether or not anything changed, so that a gather which skipped this renderer shows
    // up as a gap next time.
    r->gatheredAt = _gatherCount;
    // With stillSince at 10, the item first counts as still at gather 10 + kStillFrames; a change
    // resets the difference to 0.
    item.still = _gatherCount - r->stillSince >= kStillFrames;
    item.outline = r->outlineFrame == _gatherCount ? r->outlineIndex : -1;
    _frame.items.push_back(item);
  }

  for (ParticleSystem* p : RenderRegistry<ParticleSystem>::All())
    if (p->isActiveAndEnabled() && p->particleCount() > 0) _frame.particles.push_back({&p->emitter(), p->texture.get()});
  for (ContactShadow* c : RenderRegistry<ContactShadow>::All()) {
    if (!c->isActiveAndEnabled() || c->radius <= 0.0f || c->strength <= 0.0f) continue;
    _frame.contactShadows.push_back(
        {c->transform().position() + Vec3(0.0f, c->height, 0.0f), c->radius, std::min(c->strength, 1.0f)});
  }
}

void RenderSystem::Present() {
  // A pending screenshot draws its frame even when frame preparation is off, so the request still
  // gets a result.
  if (!_prepareFrames && _screenshotPath.empty()) return;
  Gather();
  _renderer.SetPipeline(_settings.pipeline());
  _renderer.SetTextureMipLimit(_settings.textureMipLimit());
  _renderer.Render(_frame);
  if (!_screenshotPath.empty()) {
    _screenshotResult = _renderer.SaveScreenshot(_screenshotPath);
    // Clearing the path makes a request good for one frame; a failed save is reported, not
    // retried.
    _screenshotPath.clear();
  }
  if (_window) _window->SwapBuffers();
}

// A second request before the next drawn frame replaces the first path. The old result is reset so
// that it cannot be taken for the new one's.
void RenderSystem::RequestScreenshot(std::string path) {
  _screenshotPath = std::move(path);
  _screenshotResult = {};
}

}  // namespace df
