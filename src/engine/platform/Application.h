#pragma once
// Application services the game asks of its platform: frame rate, quit, version, screen size,
// opening web addresses and the local date and time.
#include <ctime>
#include <string>
#include <vector>

namespace df {

class Engine;

struct LocalDateTime {
  int year = 2038, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 = Sunday
  // "yyyyMMddHHmmss"
  std::string Compact() const;
  static bool ParseCompact(const std::string& text, LocalDateTime& out);
  std::time_t ToTimeT() const;
  static LocalDateTime FromTimeT(std::time_t t);
};

class Application {
 public:
  explicit Application(Engine& engine) : _engine(engine) {}
  virtual ~Application() = default;

  void SetTargetFrameRate(int fps);
  int targetFrameRate() const;
  void Quit();
  static std::string version();
  // The source revision the build was made from ("unknown" outside a git checkout).
  static std::string revision();

  // Screen size in pixels (the window's drawable size, or the headless size).
  int screenWidth = 1280;
  int screenHeight = 720;

  // Opens the address in the desktop browser; headless runs only record it.
  virtual void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return _opened; }

  // The share sheet. The desktop has none: the subject and text go to the clipboard (the
  // caller tells the player so); headless runs only record them.
  virtual void Share(const std::string& subject, const std::string& text);
  const std::vector<std::string>& sharedTexts() const { return _shared; }

  // The device clock; a test can pin it.
  LocalDateTime Now() const;
  void PinClock(const LocalDateTime& t) { _pinned = true; _pinnedTime = t; }
  void UnpinClock() { _pinned = false; }
  static std::string MonthName(int month);     // 1..12, in the user's language
  static std::string WeekdayName(int weekday);  // 0 = Sunday

  bool headless = true;
  // The window draws through a CPU rasteriser: a first run starts no higher than medium and
  // times its first level's frames to step down (QualitySettings).
  bool softwareRasteriser = false;

 private:
  Engine& _engine;
  std::vector<std::string> _opened;
  std::vector<std::string> _shared;
  bool _pinned = false;
  LocalDateTime _pinnedTime;
};

}  // namespace df
