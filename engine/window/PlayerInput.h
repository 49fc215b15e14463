#pragma once
// The player's keyboard, mouse and game controllers, turned into what the game reads: the
// controls of the vehicle being driven (the same struct the autopilot fills), the device's back
// key, and taps on the in-level command buttons (camera view, pause and resume), as a finger
// would tap them.

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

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

  // One window event. Focus loss pauses the game as the pause command does.
  void handle(const SDL_Event& event, int windowWidth);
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

  Engine& engine_;
  std::map<SDL_Keycode, std::string> actionOfKey_;
  std::set<std::string> heldKeys_;     // actions held on the keyboard
  std::set<std::string> heldButtons_;  // actions held on a controller
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  float leftStick_ = 0, rightStick_ = 0, throttleTrigger_ = 0, brakeTrigger_ = 0;
  float mouseShare_ = 0.5f;  // the pointer across the window, 0 to 1: the tilt stand-in
  bool fullscreen_ = false;
  bool quit_ = false;
};

// Taps the first shown, interactable button wired to `step` (as a finger would). Returns whether
// one was pressed.
bool tapButtonWithStep(Engine& engine, const std::string& step);

}  // namespace rk::window
