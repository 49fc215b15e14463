#pragma once
// Taps the on-screen buttons a player would: of the buttons the settings name for each role, one
// that is shown and interactable, once it has been on screen for a reaction time, when the role's
// rule says so. A button is tapped once per showing.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "autopilot/AutopilotSettings.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace rickshaw::autopilot {

// How a chosen button is pressed: a tap on its object (rk::tap), unless a caller presses it
// another way (a click at its place in a window). Returns whether a step was called.
using PressButton = std::function<bool(rk::SceneObject&)>;
inline bool tapObject(rk::SceneObject& o) {
  return rk::tap(o);
}

struct Press {
  ButtonRole role;
  std::string path;  // the button's object
};

class ButtonPresser {
 public:
  explicit ButtonPresser(const AutopilotSettings& settings) : settings_(settings) {}

  // Looks at the screen for `seconds` more; taps at most one button. `gauge` is the fuel gauge's
  // reading, when one shows.
  std::optional<Press> update(rk::Engine& engine, double seconds, std::optional<float> gauge);
  PressButton pressButton = tapObject;

 private:
  struct Seen {
    rk::Ref<rk::Button> button;
    double since = 0;
    bool pressed = false;
    ButtonRole role = ButtonRole::answer;
  };
  void look(rk::Engine& engine, double now);
  bool wanted(ButtonRole role, std::optional<float> gauge) const;
  bool anyShown(ButtonRole role, bool pressed) const;

  const AutopilotSettings& settings_;
  double now_ = 0;
  std::map<std::uint64_t, Seen> seen_;  // by the button object's serial
};

}  // namespace rickshaw::autopilot
