#include "game/core/SwitchOffColliders.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

// The same order a GetComponentsInChildren walk gives: the object's own, then each child's.
void SwitchOffBoxColliders(df::GameObject& root) {
  for (const auto& c : root.components())
    if (auto* box = dynamic_cast<df::BoxCollider*>(c.get())) box->SetEnabled(false);
  for (df::Transform* child : root.transform().children()) SwitchOffBoxColliders(child->gameObject());
}
