#pragma once
// Appends triangles to a UiDrawList, starting a batch only when the image or the clip
// changes. Batches of the previous frame are reused so their vertex buffers keep their
// capacity and a steady frame does not allocate.
#include <glm/glm.hpp>
#include "engine/render/UiDrawList.h"

namespace df {

class UiDrawListBuilder {
 public:
  void Begin(UiDrawList& list);
  void End();  // drops the batches this frame did not use

  void SetClip(bool hasClip, glm::vec4 rect = glm::vec4(0.0f));
  // Vertices for one draw with this image; three per triangle.
  std::vector<UiVertex>& Vertices(const UiImage* image);
  void Triangle(const UiImage* image, const UiVertex& a, const UiVertex& b, const UiVertex& c);
  void Quad(const UiImage* image, const UiVertex& bl, const UiVertex& br, const UiVertex& tr,
            const UiVertex& tl);

  int batchCount() const { return _used; }

 private:
  UiDrawList* _list = nullptr;
  int _used = 0;
  bool _hasClip = false;
  glm::vec4 _clip{0.0f};
};

}  // namespace df
