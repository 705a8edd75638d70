#pragma once
// One cell of the chapter calendar: a day of the year that can be played once reached.
#include "engine/core/Component.h"

namespace df {
class Image;
class Text;
class CanvasGroup;
}

class ChapterDay : public df::Component {
  DF_COMPONENT(ChapterDay)
 public:
  df::Ref<df::Image> bg;
  df::Ref<df::Text> dayName;
  df::Ref<df::Text> dayNumber;
  df::Ref<df::Text> globalDayNumber;
  df::Ref<df::CanvasGroup> canvasGRP;
  int levelInd = 1;

  template <class V> void Fields(V& v) { v("levelInd", levelInd); }
  template <class V> void Handlers(V& v) { v("Clicked", &ChapterDay::Clicked); }

  void Awake() override;
  // Takes the parts by child position; the menu calls it too, for cells not yet shown.
  void Bind();
  // The cell's button: plays this cell's day through the menu.
  void Clicked();
};
