/*
 * Finds the cell's widgets along fixed child positions and hands a click to the menu above it.
 * Bind may run from Awake or from the menu, whichever comes first.
 */
#include "game/menus/ChapterDay.h"

#include "engine/core/ComponentType.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuUI.h"

DF_COMPONENT_IMPL(ChapterDay)

namespace {
// Both helpers pass null through, so a missing child leaves the handles below it empty instead of
// stopping Bind.
df::Transform* Child(df::Transform* t, int i) { return t ? t->ChildOrNull(i) : nullptr; }
template <class T> T* On(df::Transform* t) { return t ? t->gameObject().GetComponent<T>() : nullptr; }
}  // namespace

void ChapterDay::Awake() { Bind(); }

void ChapterDay::Bind() {
  // A filled bg marks the cell as bound.
  if (bg) return;
  // The cell's parts sit at fixed child positions, the same in every cell.
  df::Transform* face = Child(&transform(), 0);
  bg = On<df::Image>(Child(face, 0));
  df::Transform* labels = Child(face, 1);
  canvasGRP = On<df::CanvasGroup>(labels);
  dayName = On<df::Text>(Child(labels, 0));
  dayNumber = On<df::Text>(Child(labels, 1));
  globalDayNumber = On<df::Text>(Child(labels, 2));
}

void ChapterDay::Clicked() {
  if (MenuUI* menu = GetComponentInParent<MenuUI>()) menu->ChapterBtnClicked(*this);
}
