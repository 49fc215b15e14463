#pragma once
// Told of each input the player gives the game through the engine, in the order given (a button
// pressed, whoever presses it: a tap, a key bound to a button, a bot; the back key), so that a run
// can be recorded and played again. The controls of the vehicle driven are plain state
// (VehicleController::controls), read by a recorder before each frame.

namespace rk {

class Button;

class InputListener {
 public:
  virtual ~InputListener() = default;
  // Just before the button calls its step.
  virtual void buttonPressed(const Button& button) = 0;
  virtual void backKeyPressed() = 0;
};

}  // namespace rk
