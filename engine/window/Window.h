#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy), vsync by default,
// resizable, full screen on request.

#include <memory>
#include <string>

struct SDL_Window;

namespace rk::window {

struct WindowOptions {
  std::string title = "Rickshaw";
  int width = 1280, height = 720;
  bool vsync = true;
  bool fullscreen = false;
};

class Window {
 public:
  // The window, or null with `error` saying what is missing (no display, no OpenGL 3.3).
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void swap();
  void toggleFullscreen();
  // Drawable size in pixels.
  int width() const;
  int height() const;
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace rk::window
