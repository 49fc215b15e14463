#pragma once
// A bot player for the splash and the main menu. Called once per frame, before the frame runs, it
// taps what a new player would, through the shown buttons only: consent, play, career, the
// environment, the level it is told to play, and in the store it looks at the next rickshaw,
// buys it when the shown cash covers the shown price, else steps back, and starts. After a level
// it taps the complete panel's way back to the level list. A button is tapped once it has been
// on screen for a reaction time.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "autopilot/ButtonPresser.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace rickshaw::autopilot {

// The menu's choices, by the names the play settings give them.
enum class MenuRole {
  accept,
  play,
  career,
  environment,
  level,
  storeNext,
  storePrev,
  buy,
  start,
  backToMenu
};
inline constexpr std::array<std::string_view, 10> kMenuRoleNames = {
    "accept",    "play",      "career", "environment", "levels",
    "storeNext", "storePrev", "buy",    "start",       "backToMenu"};

struct MenuPilotSettings {
  // Per role, object paths of its buttons; for "levels", level i's button at index i.
  std::array<std::vector<std::string>, kMenuRoleNames.size()> buttons;
  std::string cash;   // the store's cash label
  std::string price;  // the store's price label
  double reactionSeconds = 0.5;

  std::vector<std::string>& role(MenuRole r) { return buttons[static_cast<std::size_t>(r)]; }
  const std::vector<std::string>& role(MenuRole r) const {
    return buttons[static_cast<std::size_t>(r)];
  }
};

struct MenuPress {
  MenuRole role;
  std::string path;
};

class MenuPilot {
 public:
  MenuPilot(rk::Engine& engine, MenuPilotSettings settings);

  // The level to choose in the level list (0-based); none: choose none.
  std::optional<int> level;
  // The level is over: go back to the level list when the way shows.
  bool leaveLevel = false;

  // One frame's worth of looking and tapping; taps at most one button.
  std::optional<MenuPress> update(double seconds);
  std::function<void(const MenuPress&)> onPress;
  // How a chosen button is pressed (autopilot/ButtonPresser.h): a tap unless told otherwise.
  PressButton pressButton = tapObject;

  // A "$1234" label's amount; none when the label is missing or says something else.
  static std::optional<int> amountOn(const rk::Engine& engine, const std::string& path);

 private:
  enum class StoreStep { arrived, lookedAtNext, chosen, started };
  // The first button of the role that is shown, interactable and has been seen long enough.
  rk::Ref<rk::Button> ready(MenuRole role, std::size_t only = SIZE_MAX);
  std::optional<MenuPress> tap(MenuRole role, const rk::Ref<rk::Button>& button);
  std::optional<MenuPress> store();
  void look();

  rk::Engine& engine_;
  MenuPilotSettings settings_;
  double now_ = 0;
  std::map<std::uint64_t, double> seenSince_;  // by the button object's serial
  StoreStep storeStep_ = StoreStep::arrived;
};

std::optional<MenuRole> menuRoleNamed(std::string_view name);

}  // namespace rickshaw::autopilot
