// The shipped menu's layout at a 16:9 screen and at an upright phone's: every label fits its
// box with the longest texts it is given, on the main screen and in every panel.
#include "MenuHarness.h"

#include "engine/ui/Text.h"
#include "game/menus/SkinChange.h"

namespace {

using dftest::MenuHarness;

// Labels shown under `root` whose laid-out text is larger than their rectangle.
std::vector<std::string> Overflowing(df::GameObject& root) {
  std::vector<df::Text*> labels;
  root.GetComponentsInChildren(labels, false);
  std::vector<std::string> out;
  for (df::Text* t : labels) {
    if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
    auto* rt = t->gameObject().GetComponent<df::RectTransform>();
    if (!rt || !rt->laidOut()) continue;
    const glm::vec2 need = t->preferredSize(), have = rt->rect().size;
    if (need.x > have.x + 0.5f || need.y > have.y + 0.5f)
      out.push_back(t->gameObject().name + " \"" + t->text + "\" needs " + std::to_string(int(need.x)) + "x" +
                    std::to_string(int(need.y)) + " in " + std::to_string(int(have.x)) + "x" +
                    std::to_string(int(have.y)));
  }
  return out;
}

TEST(MenuLayout, EveryLabelFitsItsBoxAtBothScreenShapes) {
  for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    // The last day, the biggest balance the bar is made for, every row and the gift panel.
    MenuHarness h("fit" + std::to_string(screen.x), "{\"levelInd\":36,\"coinCount\":9999999,\"grenadeCount\":1}",
                  screen);
    auto check = [&](const char* what) {
      h.Frames(2);
      for (const std::string& o : Overflowing(h.menu->gameObject())) ADD_FAILURE() << what << ": " << o;
    };
    check("check-in panel");  // it opens by itself with a gift waiting
    h.CloseCheckin();
    check("main screen");
    // The character with the longest description, still locked.
    for (int i = 0; i < 4; ++i) h.Tap("SkinArrows/Next");
    ASSERT_EQ(h.menu->skinChange->skinInd, 4);
    check("locked character");
    h.Tap("SkinArrows/Next");
    h.Tap("Settings", 20);
    check("settings panel");
    h.Key(df::Key::Escape, 30);
    h.Tap("Calendar", 60);
    check("calendar");
    h.Tap("ChapterPanel/Box/Header/Next", 60);  // a month with a Wednesday in its first week
    check("calendar, next month");
    h.Key(df::Key::Escape, 30);
    h.Tap("Share", 5);
    check("share note");
  }
}

}  // namespace
