#pragma once
// A window onto an engine: the window, the renderer, the player's input, the frames to save as
// pictures at given game times, and the frame-time figures. The real-time loop below drives the
// engine through it; other loops (the narrated autopilot play) call frame() themselves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SceneRenderer.h"
#include "engine/window/PlayerInput.h"
#include "engine/window/Window.h"

namespace rk {
class Engine;
}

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
};

struct FrameTimes {
  std::vector<double> milliseconds;  // from the start of one displayed frame to the next
  std::vector<int> drawCalls;
  double median() const;
  double percentile99() const;
  double medianDrawCalls() const;
};

class GameView {
 public:
  // The view, or null with `error` saying what is missing.
  static std::unique_ptr<GameView> open(Engine& engine, ViewOptions options, std::string& error);
  ~GameView();

  // Handles the window's pending events; false once the player closed the window.
  bool pollEvents();
  // Before an engine frame: the player's controls into the vehicle being driven.
  void beforeFrame();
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
  PlayerInput& input() { return *input_; }
  render::SceneRenderer& renderer() { return *renderer_; }
  Window& window() { return *window_; }

 private:
  GameView(Engine& engine, ViewOptions options) : engine_(engine), options_(std::move(options)) {}
  void saveDueScreenshots();
  void pressDueKeys();

  Engine& engine_;
  ViewOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::unique_ptr<PlayerInput> input_;
  FrameTimes times_;
  std::vector<std::string> errors_;
  std::uint64_t lastPresent_ = 0;
};

struct LoopOptions {
  long frames = 0;        // quit after this many frames; 0: until the window is closed
  double fixedFrame = 0;  // seconds of real time per frame; 0: the clock's (a real-time loop)
  // Called after each engine frame; false ends the loop.
  std::function<bool()> afterFrame;
};

// The real-time loop: each displayed frame is one engine frame of the real time since the last
// (at most 0.1 s, so a stall does not fast-forward the game), whose physics runs in fixed steps
// inside the engine. Returns the frames run.
long runRealTime(Engine& engine, GameView& view, const LoopOptions& options);

}  // namespace rk::window
