#pragma once
// How physics, navigation, animation, interface, rendering and audio plug into the frame
// order of Engine::RunFrame. Each hook runs for every system in registration order.
namespace df {

struct Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}               // 1: platform events and input
  virtual void FixedStep(float dt) {}        // 2: after FixedUpdate callbacks: the physics step
  virtual void AfterFixedStep() {}           // 2: trigger enter/stay/leave delivery
  virtual void PreUpdate(float dt) {}        // 3: before frame callbacks (agents move, so
                                             //    the frame sees where they got to)
  virtual void Update(float dt) {}           // 3: after frame callbacks
  virtual void Animate(float dt) {}          // 4: state machines, clip events, root motion, IK
  virtual void LateUpdate(float dt) {}       // 6: after late-frame callbacks (interface layout)
  virtual void Present() {}                  // 7: render and audio
  virtual void EndFrame() {}                 // 8: after destruction and the scene switch
  virtual void OnSceneLoaded(Scene& scene) {}
};

}  // namespace df
