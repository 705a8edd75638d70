#include "app/QuitSignals.h"

#include <SDL.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previousTerm {}, g_previousInt {};

extern "C" void OnQuitSignal(int) { g_received = 1; }

}  // namespace

QuitSignals::QuitSignals() {
  // Before any SDL subsystem starts: the window, the audio device or the pads' rumble.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  g_received = 0;
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second one takes the default way out
  sigaction(SIGTERM, &sa, &g_previousTerm);
  sigaction(SIGINT, &sa, &g_previousInt);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  sigaction(SIGINT, &g_previousInt, nullptr);
}

bool QuitSignals::Received() { return g_received != 0; }
