#pragma once
// The player's keyboard, mouse, touch screen and game controllers, turned into what the game
// reads: the controls of the vehicle being driven (the same struct the autopilot fills), the
// device's back key, taps on the in-level command buttons (camera view, pause and resume, the
// horn) from their keys, and presses of the interface's buttons by pointer, finger and gamepad
// focus (engine/window/ButtonPointer.h).

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/window/ButtonPointer.h"
#include "engine/window/KeyBindings.h"
#include "platform/Vehicle.h"

namespace rk {
class Engine;
}

namespace rk::window {

class PlayerInput {
 public:
  // Unknown key names in the bindings are listed in `errors` and left out.
  PlayerInput(Engine& engine, const KeyBindings& bindings, std::vector<std::string>& errors);
  ~PlayerInput();
  PlayerInput(const PlayerInput&) = delete;
  PlayerInput& operator=(const PlayerInput&) = delete;

  // The drawing area in pixels and the window in the pointer's units (they differ on a screen of
  // high density), before the window's events are handled.
  void setScreen(Vec2 pixels, Vec2 points);
  // One window event. Focus loss pauses the game as the pause command does.
  void handle(const SDL_Event& event);
  // Before each frame: the buttons' looks follow the panels shown now; in menus and on panels
  // that stop the driving, the gamepad's focus sits on a button.
  void refreshButtons();
  ButtonPointer& buttons() { return buttons_; }
  // Before each engine frame: the controls of the vehicle being driven, from what is held now.
  void fillControls();
  VehicleControls controls() const;

  // Consumed by the window.
  bool takeFullscreen();
  bool quitRequested() const { return quit_; }

 private:
  bool held(const std::string& action) const;
  void pressed(const std::string& action);
  void button(Uint8 button, bool down);
  void stick(SDL_GameControllerAxis axis, float value);
  bool driving() const;
  Vec2 toPixels(float x, float y) const { return {x * pixelsPerPoint_.x, y * pixelsPerPoint_.y}; }

  Engine& engine_;
  std::map<SDL_Keycode, std::string> actionOfKey_;
  std::set<std::string> heldKeys_;     // actions held on the keyboard
  std::set<std::string> heldButtons_;  // actions held on a controller
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  float leftStick_ = 0, rightStick_ = 0, throttleTrigger_ = 0, brakeTrigger_ = 0;
  float mouseShare_ = 0.5f;  // the pointer across the window, 0 to 1: the tilt stand-in
  ButtonPointer buttons_;
  Vec2 screen_{1, 1}, pixelsPerPoint_{1, 1};
  std::optional<SDL_FingerID> finger_;  // the finger on the buttons; others are let be
  bool gamepadInUse_ = false;           // the last input came from a controller
  bool wasDriving_ = false;
  Vec2 focusStick_{0, 0};  // the left stick, read as a focus mover out of the driving
  bool stickCentred_ = true;
  bool fullscreen_ = false;
  bool quit_ = false;
};

// Taps the first shown, interactable button wired to `step` (as a finger would). Returns whether
// one was pressed.
bool tapButtonWithStep(Engine& engine, const std::string& step);
// The same for the first button that plays a source of `clip` (the horn's key).
bool tapButtonPlaying(Engine& engine, const std::string& clip);

}  // namespace rk::window
