#pragma once
// The window and its event pump behind one small interface, so a headless run has no
// window and no GL at all and game code never asks which one it got.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <glm/glm.hpp>

union SDL_Event;

namespace df {

struct WindowConfig {
  std::string title = "Dayfall";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  bool gles = false;  // ask for OpenGL ES 3.0 instead of desktop 3.3 core
  // With no display, fall back to SDL's off-screen driver (screenshots on a server).
  bool offscreenWithoutDisplay = false;
  bool hidden = false;
};

enum class WindowOpenStatus { Ok, NoDisplay, VideoInitFailed, WindowFailed, ContextFailed };

struct WindowOpenResult {
  WindowOpenStatus status = WindowOpenStatus::Ok;
  std::string message;  // one line, ready for the user
  bool ok() const { return status == WindowOpenStatus::Ok; }
};

class Window {
 public:
  using EventHandler = std::function<void(const SDL_Event&)>;
  virtual ~Window() = default;

  // Pumps platform events; the handler sees every one (input reads them there). F11 and
  // resizes are handled here first. Returns false once the user asked to quit.
  virtual bool PollEvents() = 0;
  virtual void SwapBuffers() = 0;
  virtual glm::ivec2 size() const = 0;          // logical points
  virtual glm::ivec2 drawableSize() const = 0;  // pixels, the size cameras and UI use
  virtual void SetFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  virtual bool hasGl() const = 0;
  virtual bool gles() const = 0;
  virtual bool vsync() const = 0;
  virtual bool quitRequested() const = 0;
  virtual void RequestQuit() = 0;
  // The icon the desktop shows for the window: RGBA rows, top first. Windowless twins ignore it.
  virtual void SetIcon(const std::uint8_t* rgba, int width, int height) {}
  void SetEventHandler(EventHandler h) { _handler = std::move(h); }

 protected:
  EventHandler _handler;
};

// True when a video driver other than the off-screen one could show a window.
bool DisplayAvailable();

// Opens an SDL window with a GL context, or explains in one line why not.
std::unique_ptr<Window> OpenWindow(const WindowConfig& config, WindowOpenResult& result);
// No window, no GL: a fixed drawable size for camera math.
std::unique_ptr<Window> OpenHeadlessWindow(int width = 1280, int height = 720);

}  // namespace df
