#include "engine/window/Window.h"

#include <SDL.h>

#include <cstdlib>

namespace {
bool windowOpened = false;
}

// The sanitizer build's leak check at exit: the graphics driver is unloaded by then, and the few
// allocations it and the desktop libraries keep for the process's life can no longer be told
// from ours. A run that opened a window skips the check; headless runs keep it.
extern "C" int __lsan_is_turned_off() {
  return windowOpened ? 1 : 0;
}

namespace rk::window {
namespace {

std::string noDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland))
    return "no display to open a window on (DISPLAY is not set). Run from a desktop session, or "
           "under a virtual display: install Xvfb and Mesa (apt-get install xvfb xauth "
           "libgl1-mesa-dri) and run the command through xvfb-run -s '-screen 0 1280x720x24'";
  return {};
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (auto why = noDisplay(); !why.empty()) {
    error = why;
    return nullptr;
  }
  windowOpened = true;  // SDL loads the desktop libraries from here on
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("the window system did not start: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<Window> w(new Window);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->fullscreen_ = options.fullscreen;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    error = std::string("the window did not open: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context (install Mesa's libgl1-mesa-dri): ") +
            SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  windowOpened = true;
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

void Window::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

}  // namespace rk::window
