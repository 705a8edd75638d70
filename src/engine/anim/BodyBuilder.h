#pragma once
// Builds a character's bone tree under an object: one transform per skeleton bone, named
// as the bone, posed at the body's rest, each carrying its own mesh piece(s) as child
// objects. Scaling a bone to 0.01 hides its piece and everything below it; weapons,
// armour and IK targets attach to bones by name.
#include <string>
#include "engine/anim/BodyDescription.h"
#include "engine/core/Component.h"

namespace df {

// Builds under `root` and returns the Hips transform. Mesh pieces need the render module;
// without it the bones are built bare.
Transform* BuildBody(GameObject& root, const Skeleton& skeleton, const BodyDescription& body);

// A loose copy of the pieces of `bone` and the bones below it (a severed arm or head),
// created hidden under `parent` at the bone's current pose.
GameObject* BuildLoosePiece(Transform& parent, const Skeleton& skeleton, const BodyDescription& body,
                            const std::string& bone, const std::string& name);

// The same tree as template data (the object format of scenes and templates): a "Hips"
// object with its bones and pieces below, for character templates whose fields point at
// bones by path ("Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand").
Json BodyTemplateJson(const Skeleton& skeleton, const BodyDescription& body);

// Data form: a Body component builds the tree when it wakes, unless the bones are there.
class Body : public Component {
  DF_COMPONENT(Body)
 public:
  std::string body;  // name under data/anim/bodies
  template <class V> void Fields(V& v) { v("body", body); }
  void Awake() override;
};

}  // namespace df
