// The level's coin counter stays inside its panel, however many digits it shows.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hudtest {
namespace {

// A missing transform or a rectangle not laid out fails the test yet returns an empty rectangle,
// so the caller goes on without touching null.
df::UiRect ScreenRectOf(df::Transform* t) {
  EXPECT_NE(t, nullptr);
  df::RectTransform* r = t ? t->gameObject().GetComponent<df::RectTransform>() : nullptr;
  EXPECT_TRUE(r && r->laidOut());
  return r && r->laidOut() ? r->ScreenRect() : df::UiRect{};
}

TEST(CoinPanel, GrowsWithTheCountAndKeepsItsDigitsClearOfTheIcon) {
  for (const glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{720, 1280}}) {
    LevelRun run("coinpanel", 4, 4, screen);
    df::Text* count = run.hud->coinCountText.Get();
    ASSERT_NE(count, nullptr);
    df::Transform* panel = count->transform().parent();
    ASSERT_NE(panel, nullptr);
    // -1 means no edge measured yet, so the first amount just records it; both values start afresh
    // for each screen shape.
    float rightEdge = -1.0f, widest = 0.0f;
    // The amounts accumulate: together they add 0, 44, 99'999 and then 123'456'788, so the text
    // gets longer from step to step.
    for (const int add : {0, 44, 99'955, 123'356'789}) {
      run.gpm->AddCoins(CoinCounter::targetKill, add);
      run.gpm->UpdateCoinCount();
      run.Seconds(0.5f);  // past the count's pulse
      const std::string shown = std::to_string(run.gpm->Coins(CoinCounter::total));
      const std::string when = shown + " on " + std::to_string(screen.x) + "x" + std::to_string(screen.y);
      ASSERT_EQ(count->text, shown);
      EXPECT_EQ(count->lineCount(), 1) << when;

      const df::UiRect box = ScreenRectOf(panel);
      const df::UiRect icon = ScreenRectOf(panel->Find("Icon"));
      const df::UiRect label = ScreenRectOf(&count->transform());
      // preferredSize is in layout units and ScreenRect in pixels. A label 40 units high drawn 60
      // pixels high gives 1.5, so digits 100 units wide cover 150 pixels.
      const float pixelsPerUnit = label.size.y / count->gameObject().GetComponent<df::RectTransform>()->rect().size.y;
      // The digits end at the label's right edge and grow leftward, toward the icon, so their left
      // end is measured back from there.
      const float textLeft = label.max().x - count->preferredSize().x * pixelsPerUnit;
      EXPECT_GT(textLeft, icon.max().x) << when << ": the digits run into the coin icon";
      EXPECT_LE(label.max().x, box.max().x) << when;
      EXPECT_GE(box.min.x, 0.0f) << when << ": the panel leaves the screen";
      EXPECT_LE(box.max().x, static_cast<float>(screen.x)) << when;
      // The panel keeps its place at the screen's corner and widens toward the middle.
      if (rightEdge >= 0.0f) EXPECT_FLOAT_EQ(box.max().x, rightEdge) << when;
      rightEdge = box.max().x;
      EXPECT_GE(box.size.x, widest) << when;
      widest = box.size.x;
    }
  }
}

}  // namespace
}  // namespace hudtest
