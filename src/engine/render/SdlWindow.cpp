/*
 * Opens an SDL window with an OpenGL context and wraps its events, sizes, fullscreen switch and
 * buffer swap. Open settles the video driver first, then starts SDL video, sets the GL attributes
 * and creates the window and last the context; a failure on the way fills the result and returns
 * null. The windows share one count of video users, which starts the subsystem for the first and
 * stops it with the last.
 */
#include "engine/render/SdlWindow.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>

#include "engine/render/HeadlessWindow.h"
#include "engine/render/DriverAllocations.h"

namespace df {

namespace {
int g_videoUsers = 0;  // SDL video is shared by every window in the process

// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

// An explicit driver decides alone: offscreen and dummy mean no display, and another name is taken
// to have one even when DISPLAY is unset.
bool DisplayAvailable() {
  if (EnvSet("SDL_VIDEODRIVER")) {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
  }
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowConfig& cfg, WindowOpenResult& result) {
  result = {};
  bool offscreen = false;
  if (!EnvSet("SDL_VIDEODRIVER") && !DisplayAvailable()) {
    if (!cfg.offscreenWithoutDisplay) {
      result = {WindowOpenStatus::NoDisplay,
                "No display found (DISPLAY and WAYLAND_DISPLAY are unset): run with --headless to play without a window."};
      return nullptr;
    }
    // Left unset, SDL would try Wayland first and print an error of its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The variable stays set for the process, so a later Open skips this branch and learns from
    // the check below that it is off-screen.
    offscreen = true;
  }
  if (const char* d = std::getenv("SDL_VIDEODRIVER")) offscreen = offscreen || std::strcmp(d, "offscreen") == 0;
  [[maybe_unused]] DriverAllocations quiet;

  // Only the first window starts SDL video. A failure returns before the count grows, so there is
  // nothing to take back.
  if (g_videoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (offscreen)
      result = {WindowOpenStatus::NoDisplay, std::string("No display, and the off-screen video driver failed (") +
                                                 SDL_GetError() +
                                                 "): no screenshot possible; run with --headless to play without a window."};
    else
      result = {DisplayAvailable() ? WindowOpenStatus::VideoInitFailed : WindowOpenStatus::NoDisplay,
                std::string("Cannot open a window (") + SDL_GetError() + "): run with --headless to play without one."};
    return nullptr;
  }
  // Counted just before the object is made, because ~SdlWindow takes one off again, also when an
  // early return below drops a half-built window.
  ++g_videoUsers;
  std::unique_ptr<SdlWindow> w(new SdlWindow());

  // GL attributes are shared by the process and outlive a window, so they are reset and set again
  // here. SDL reads them when it creates the window and context, so they must come first.
  SDL_GL_ResetAttributes();
  if (cfg.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene draws into a target of its own; the window takes only the finished image and
  // the interface. A depth buffer on the window would keep a software rasteriser off its
  // fast copy path for the whole-window upscale.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (cfg.hidden || offscreen) flags |= SDL_WINDOW_HIDDEN;
  w->_window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                cfg.height, flags);
  if (!w->_window) {
    // The SDL error is read before the return destroys w, since SDL calls in the destructor could
    // replace the message.
    result = {WindowOpenStatus::WindowFailed,
              std::string("Cannot create the window (") + SDL_GetError() + "): run with --headless to play without one."};
    return nullptr;
  }
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) {
    result = {WindowOpenStatus::ContextFailed, std::string("Cannot create an OpenGL ") + (cfg.gles ? "ES 3.0" : "3.3") +
                                                   " context (" + SDL_GetError() +
                                                   "): run with --headless to play without a window."};
    return nullptr;
  }
  // The swap interval set below applies to the current context, so the context is made current
  // first.
  SDL_GL_MakeCurrent(w->_window, w->_context);
  w->_gles = cfg.gles;
  w->_fullscreen = cfg.fullscreen;
  // Late swaps tear instead of halving the rate where adaptive sync exists.
  if (cfg.vsync) w->_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else SDL_GL_SetSwapInterval(0);
  return w;
}

// Tears down in reverse order of creation. Null handles are skipped, which lets Open drop a window
// that never got its context.
SdlWindow::~SdlWindow() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (g_videoUsers > 0 && --g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::SetIcon(const std::uint8_t* rgba, int width, int height) {
  if (!_window || !rgba || width <= 0 || height <= 0) return;
  // The surface borrows the caller's pixels, in tightly packed rows of four bytes a pixel: an icon
  // 32 wide has rows of 128 bytes. SDL keeps a copy for the window, so surface and pixels may go
  // after the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(_window, surface);
  SDL_FreeSurface(surface);
}

// Empties the event queue, and the handler also sees the events already acted on here. Once a quit
// was asked for, by an event or by RequestQuit, the result stays false because _quit is not reset.
bool SdlWindow::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) _quit = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) _quit = true;
    // A held key sends repeats; ignoring them gives one switch per press.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!_fullscreen);
    if (_handler) _handler(e);
  }
  return !_quit;
}

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(_window); }

glm::ivec2 SdlWindow::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return {w, h};
}

// Counts pixels, where size() counts window units: on a display scaled by 2, a 1280 x 720 window
// can have a 2560 x 1440 drawable.
glm::ivec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return {w, h};
}

// The flag follows only a switch SDL accepted, so after a refusal the next F11 asks for the same
// mode again.
void SdlWindow::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) _fullscreen = on;
}

std::unique_ptr<Window> OpenWindow(const WindowConfig& config, WindowOpenResult& result) {
  return SdlWindow::Open(config, result);
}

std::unique_ptr<Window> OpenHeadlessWindow(int width, int height) {
  return std::make_unique<HeadlessWindow>(width, height);
}

}  // namespace df
