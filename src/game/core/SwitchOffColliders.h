#pragma once
// A fallen character's hit volumes go off: every box collider under the body, hidden parts
// included, switched off in place without gathering them into a list first (a death in the
// middle of a fight allocates nothing).
namespace df {
class GameObject;
}

void SwitchOffBoxColliders(df::GameObject& root);
