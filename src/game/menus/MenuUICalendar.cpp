// The chapter calendar of the main menu: a month of day cells, each a level of the year.
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/audio/SoundId.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/ChapterCalendar.h"
#include "game/menus/ChapterDay.h"
#include "game/menus/MenuUI.h"

void MenuUI::ChapterMenu() {
  globals::Vibrate(HapticKind::SoftImpact);
  if (!chapterMenu) return;
  if (IsOpen(chapterMenu)) {
    // Only the closing animation is started here; the object is still active at this point.
    chapterMenu->SetTrigger("Out");
    return;
  }
  chapterMenu->gameObject().SetActive(true);
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return;
  // Brings mount and day up to date first, so that the calendar opens on the month of the current
  // progress.
  FillUI();
  g->currentMount = mount;
  g->currentYear = g->gameData->year;
  // Two runs would switch the same cells on and off against each other, so the earlier one is
  // stopped before a new one starts.
  StopCoroutine(_chapterRoutine);
  _chapterRoutine = StartCoroutine(ChangeChapter(0.1f));
}

void MenuUI::ChapterPreviousBtn() {
  GlobalVars* g = Vars();
  if (!g) return;
  globals::Vibrate(HapticKind::SoftImpact);
  // The arrows hide at the year's ends; a stray press there keeps the month in the year.
  if (g->currentMount <= 1) return;
  g->currentMount -= 1;
  if (chapterPreviousMountBtn)
    if (auto* a = chapterPreviousMountBtn->GetComponent<df::UiAnimator>()) a->SetTrigger("Click");
  StopCoroutine(_chapterRoutine);
  _chapterRoutine = StartCoroutine(ChangeChapter(0.0f));
}

void MenuUI::ChapterNextBtn() {
  GlobalVars* g = Vars();
  if (!g) return;
  globals::Vibrate(HapticKind::SoftImpact);
  // Keeps the month within the year, like the check for month 1 in ChapterPreviousBtn.
  if (g->currentMount >= 12) return;
  g->currentMount += 1;
  if (chapterNextMountBtn)
    if (auto* a = chapterNextMountBtn->GetComponent<df::UiAnimator>()) a->SetTrigger("Click");
  StopCoroutine(_chapterRoutine);
  _chapterRoutine = StartCoroutine(ChangeChapter(0.0f));
}

// The cell carries the day of the year that ChangeChapter gave it, and that number is used
// directly as the level.
void MenuUI::ChapterBtnClicked(ChapterDay& cell) {
  GlobalVars* g = Vars();
  if (!g) return;
  g->currentLevelInd = cell.levelInd;
  GoToLevel();
}

// Works in two stages: all cells are filled while hidden, then shown one after another. Since it
// can be stopped at any wait, a page may be left half shown; the next run hides every cell again
// before it starts.
df::Routine MenuUI::ChangeChapter(float delay) {
  GlobalVars* g = Vars();
  if (!g) co_return;
  PlaySfx(static_cast<int>(SoundId::ButtonSelect));
  if (chapterPreviousMountBtn) chapterPreviousMountBtn->SetActive(g->currentMount > 1);
  if (chapterNextMountBtn) chapterNextMountBtn->SetActive(g->currentMount <= 11);
  for (auto& cell : chapterDays)
    if (cell) cell->gameObject().SetActive(false);

  const int year = g->currentYear;
  const int month = g->currentMount;
  if (chapterYearText) chapterYearText->text = std::to_string(year);
  if (chapterMountText) chapterMountText->text = df::Application::MonthName(month);

  // The smaller of the two counts keeps the index inside the list when the holder has fewer cells
  // than the month has days. With 31 cells and a month of 28 days, the last three simply stay
  // hidden.
  const int days = std::min(chapters::DaysInMonth(year, month), static_cast<int>(chapterDays.size()));
  // A short sprite or color list gives an empty name or a default color instead of a read past the
  // end.
  auto bgSprite = [this](size_t i) { return i < chapterBtnBgs.size() ? chapterBtnBgs[i] : std::string(); };
  auto numberColor = [this](size_t i) { return i < chapterDayNumberColors.size() ? chapterDayNumberColors[i] : df::Color{}; };
  for (int d = 1; d <= days; ++d) {
    ChapterDay* cell = chapterDays[static_cast<size_t>(d - 1)].Get();
    if (!cell) continue;
    cell->Bind();
    // In a year without a leap day, 1 March is day 60: the cell shows "Day 60" and starts level
    // 60.
    const int dayOfYear = chapters::DayOfYear(year, month, d);
    if (cell->globalDayNumber) cell->globalDayNumber->text = std::to_string(d);
    if (cell->dayNumber) cell->dayNumber->text = "Day " + std::to_string(dayOfYear);
    if (cell->dayName) cell->dayName->text = df::Application::WeekdayName(chapters::Weekday(year, month, d));
    cell->levelInd = dayOfYear;

    // With progress at month 3, day 10, the cell for 11 March and all of April are ahead, 10 March
    // is current and 9 March counts as played.
    const bool ahead = month > mount || (month == mount && d > day);
    const bool current = month == mount && d == day;
    // The starting values describe a played day; the two branches below change only what differs
    // for a day ahead or the current one.
    float alpha = 1.0f;
    bool live = true;
    size_t picture = 1;
    df::TextAnchor align = df::TextAnchor::MiddleLeft;
    size_t color = 0;
    if (ahead) {
      alpha = 0.1f;
      live = false;
      picture = 0;
      align = df::TextAnchor::MiddleCenter;
    } else if (current) {
      picture = 2;
      align = df::TextAnchor::MiddleCenter;
      color = 1;
    }
    if (cell->canvasGRP) {
      cell->canvasGRP->alpha = alpha;
      cell->canvasGRP->interactable = live;
    }
    if (cell->bg) cell->bg->sprite = bgSprite(picture);
    if (cell->dayNumber) {
      cell->dayNumber->alignment = align;
      cell->dayNumber->color = numberColor(color);
    }
  }

  // Opening the panel waits 0.1 seconds before the cells come in, while turning a page passes 0.
  co_await df::WaitSeconds(delay);
  globals::Vibrate(HapticKind::LightImpact);
  PlaySfx(static_cast<int>(SoundId::ChapterChanged));
  // Uses the day count fixed above, so exactly the cells that were filled are shown.
  for (int d = 1; d <= days; ++d) {
    if (ChapterDay* cell = chapterDays[static_cast<size_t>(d - 1)].Get()) cell->gameObject().SetActive(true);
    co_await df::WaitSeconds(chapterDaysInSeconds);
  }
}
