#pragma once
// Taps the on-screen buttons a player would: of the buttons the settings name for each role, one
// that is shown and interactable, once it has been on screen for a reaction time, when the role's
// rule says so. A button is tapped once per showing.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "autopilot/AutopilotSettings.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace rickshaw::autopilot {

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
