#pragma once
#include <string>
#include <vector>

namespace df {

class GameObject;

// A loaded scene: its name and its root objects in creation order. The persistent scene
// holds what is kept across scene loads.
struct Scene {
  int handle = 0;
  std::string name;
  bool persistent = false;
  std::vector<GameObject*> roots;
};

}  // namespace df
