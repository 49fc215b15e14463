#pragma once
// A window onto an engine: the window, the renderer, the player's input, the frames to save as
// pictures at given game times, and the frame-time figures. The real-time loop below drives the
// engine through it; other loops (the narrated autopilot play) call frame() themselves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/FrameSource.h"
#include "engine/render/SceneRenderer.h"
#include "engine/window/PlayerInput.h"
#include "engine/window/Window.h"

union SDL_Event;

namespace rk {
class Engine;
class System;
}  // namespace rk

namespace rk::window {

struct Screenshot {
  double gameSeconds = 0;  // the first frame whose game time has reached this is saved
  std::string file;
};

// A key pressed and let go at a game time, as if by the player (pictures of a scripted run).
struct KeyPress {
  double gameSeconds = 0;
  std::string key;  // a key name of the bindings: "C", "Up", "F11"
};

struct ViewOptions {
  WindowOptions window;
  render::RenderOptions render;
  std::vector<Screenshot> screenshots;
  std::vector<KeyPress> keys;
  bool drawOnlySaved = false;  // draw just the frames saved as pictures (a quick long run)
  std::filesystem::path keyBindings = defaultKeyBindingsPath();
  bool playerDrives = true;  // false: the autopilot fills the controls
  // The clock the screenshot and key times count on; empty: the game time.
  std::function<double()> clock;
};

struct FrameTimes {
  std::vector<double> milliseconds;  // from the start of one displayed frame to the next
  std::vector<int> drawCalls;
  double median() const;
  double percentile99() const;
  double medianDrawCalls() const;
};

// Drawn over each shown frame and offered each window event before the game (the developer
// screen).
class Overlay {
 public:
  virtual ~Overlay() = default;
  // True when the overlay took the event: the game does not see it.
  virtual bool handle(const SDL_Event& event) = 0;
  virtual void draw(int width, int height) = 0;
};

class GameView {
 public:
  // The view, or null with `error` saying what is missing.
  static std::unique_ptr<GameView> open(Engine& engine, ViewOptions options, std::string& error);
  ~GameView();

  // Handles the window's pending events; false once the player closed the window.
  bool pollEvents();
  // After an engine frame: draws it, saves the pictures that are due, shows it.
  void present();
  // Saves the next frame shown as a PNG file.
  void saveNextFrame(std::string file) {
    options_.screenshots.insert(options_.screenshots.begin(), {-1, std::move(file)});
  }
  // Screenshots not saved yet (their game time has not come).
  std::size_t screenshotsLeft() const { return options_.screenshots.size(); }
  // Pictures that could not be written, one line each.
  const std::vector<std::string>& errors() const { return errors_; }

  const FrameTimes& times() const { return times_; }
  // The game asked to quit (the device's quit).
  bool quitRequested() const;
  PlayerInput& input() { return *input_; }
  void setOverlay(Overlay* overlay) { overlay_ = overlay; }
  render::SceneRenderer& renderer() { return *renderer_; }
  Window& window() { return *window_; }

 private:
  GameView(Engine& engine, ViewOptions options) : engine_(engine), options_(std::move(options)) {}
  void saveDueScreenshots();
  void pressDueKeys();
  double scheduleNow() const;

  // The player's controls before the frame (the input slot) and what to draw after it (the render
  // slot), as the engine's systems.
  struct InputSystem;
  struct RenderSystem;

  Engine& engine_;
  ViewOptions options_;
  std::unique_ptr<System> inputSystem_, renderSystem_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::unique_ptr<PlayerInput> input_;
  FrameTimes times_;
  std::vector<std::string> errors_;
  std::uint64_t lastPresent_ = 0;
  Overlay* overlay_ = nullptr;
};

struct LoopOptions {
  long frames = 0;                    // quit after this many frames; 0: until the window is closed
  std::function<void()> beforeFrame;  // before each engine frame, after the player's input
  std::function<bool()> afterFrame;   // after each frame is shown; false ends the loop
};

// The window's loop: one engine frame from `frames` per displayed frame (rk::RealTimeRunner for
// real time, whose physics runs in fixed steps inside the engine; a headless runner for a fixed
// frame time). Ends when the window is closed, the game quits or `options` say so. Returns the
// frames run.
long runWindowLoop(GameView& view, FrameSource& frames, const LoopOptions& options);

// Real seconds from a fixed origin, for rk::RealTimeRunner.
double windowClock();

}  // namespace rk::window
