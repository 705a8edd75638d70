#pragma once
// SIGTERM and SIGINT ask the game to save and quit, as closing the window does, with or
// without a window. SDL's own handlers only post a quit event, which a headless run never
// reads, so they are switched off and these take their place for the life of this object.
// A second signal ends the process at once, for a game stuck in its quit.
class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // A quit signal arrived since construction.
  static bool Received();
};
