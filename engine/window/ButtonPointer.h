#pragma once
// The interface's buttons under the player's pointer, finger and gamepad. Every press goes the way
// the autopilot's taps go (rk::buttonAt, then rk::tap): the top button under the point that is
// shown, enabled and interactable. A press lands on release, and only over the button it went
// down on, so a player can slide off a button to take the press back. The gamepad moves a focus
// between the reachable buttons by their places on the screen and presses the focused one.
// Each button's look (hovered, held, focused) is written here for the renderer.

#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace rk {
class Engine;
}

namespace rk::window {

enum class FocusMove { Up, Down, Left, Right };

class ButtonPointer {
 public:
  explicit ButtonPointer(Engine& engine) : engine_(engine) {}
  ~ButtonPointer();
  ButtonPointer(const ButtonPointer&) = delete;
  ButtonPointer& operator=(const ButtonPointer&) = delete;

  // Points in pixels from the top-left corner of a `screen`-sized drawing area.
  void move(Vec2 point, Vec2 screen);
  void down(Vec2 point, Vec2 screen);
  // Returns whether a step was called.
  bool up(Vec2 point, Vec2 screen);
  // The pointer left the window (or a finger lifted where no pointer stays): no hover.
  void leave();

  // Moves the focus to the nearest reachable button that way; with no focus yet, focuses the
  // first one. Returns whether the focus is on a button afterwards.
  bool moveFocus(FocusMove way, Vec2 screen);
  // Presses the focused button (as a tap at its centre would). Returns whether a step was called.
  bool pressFocused(Vec2 screen);
  bool hasFocus() const { return focused_.get() != nullptr; }
  // Puts the focus on the first reachable button when none has it (menus and panels, where the
  // gamepad has nothing else to do).
  void focusFirst(Vec2 screen);
  void clearFocus();

  // Before each frame: panels come and go under a still pointer, so the hover and the focus are
  // worked out again; a held button that is no longer reachable is let go without a press.
  void refresh(Vec2 screen);

 private:
  void setLook(Ref<Button>& slot, Ref<Button> button, bool Button::Look::*flag);
  bool reachable(const Ref<Button>& button, Vec2 screen) const;

  Engine& engine_;
  std::optional<Vec2> pointer_;
  Ref<Button> hovered_, held_, focused_;
};

// The buttons a tap can reach, in drawing order: shown, enabled, interactable, on a drawn canvas,
// and the top button at their own centre.
std::vector<Ref<Button>> reachableButtons(const Engine& engine, Vec2 screen);

// The centre of a button's rectangle on the screen; absent when it is on no canvas.
std::optional<Vec2> centreOf(const Button& button, Vec2 screen);

}  // namespace rk::window
