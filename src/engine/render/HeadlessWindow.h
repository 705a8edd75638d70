/*
 * Implements the Window interface purely in memory: size, fullscreen and quit are plain fields,
 * swapping buffers does nothing, and no GL is reported. Window size and drawable size are one
 * value.
 */
#pragma once
#include "engine/render/Window.h"

namespace df {

class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(int width, int height) : _size(width, height) {}
  // Returns false from the first poll after RequestQuit; nothing here clears the flag again.
  bool PollEvents() override { return !_quit; }
  void SwapBuffers() override {}
  glm::ivec2 size() const override { return _size; }
  glm::ivec2 drawableSize() const override { return _size; }
  void SetFullscreen(bool on) override { _fullscreen = on; }
  bool fullscreen() const override { return _fullscreen; }
  bool hasGl() const override { return false; }
  bool gles() const override { return false; }
  bool vsync() const override { return false; }
  bool quitRequested() const override { return _quit; }
  void RequestQuit() override { _quit = true; }
  void Resize(int width, int height) { _size = {width, height}; }

 private:
  glm::ivec2 _size;
  bool _fullscreen = false;
  bool _quit = false;
};

}  // namespace df
