/*
 * Declares the SDL-backed Window. Open is the way to get one, since the constructor is private,
 * and the object owns its window and GL context until it is destroyed.
 */
#pragma once
#include "engine/render/Window.h"

struct SDL_Window;

namespace df {

class SdlWindow final : public Window {
 public:
  static std::unique_ptr<SdlWindow> Open(const WindowConfig& config, WindowOpenResult& result);
  ~SdlWindow() override;

  bool PollEvents() override;
  void SetIcon(const std::uint8_t* rgba, int width, int height) override;
  void SwapBuffers() override;
  glm::ivec2 size() const override;
  glm::ivec2 drawableSize() const override;
  void SetFullscreen(bool on) override;
  bool fullscreen() const override { return _fullscreen; }
  bool hasGl() const override { return true; }
  bool gles() const override { return _gles; }
  bool vsync() const override { return _vsync; }
  bool quitRequested() const override { return _quit; }
  void RequestQuit() override { _quit = true; }
  // Still owned by this object; valid only as long as it lives.
  SDL_Window* handle() const { return _window; }

 private:
  SdlWindow() = default;
  SDL_Window* _window = nullptr;
  // The SDL_GLContext, held as a plain pointer to keep SDL's headers out.
  void* _context = nullptr;
  bool _gles = false;
  bool _vsync = false;
  bool _fullscreen = false;
  bool _quit = false;
};

}  // namespace df
