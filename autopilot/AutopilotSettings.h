#pragma once
// What the autopilot is told about a scene and how it drives: which on-screen buttons mean which
// choice (named by the scene, never by the code), where the fuel gauge is, and its driving style.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rickshaw::autopilot {

// The choices a player makes on screen.
enum class ButtonRole { answer, skip, next, video, pay, decline };
inline constexpr std::array<std::string_view, 6> kButtonRoleNames = {"answer", "skip", "continue",
                                                                     "video",  "pay",  "decline"};
std::optional<ButtonRole> buttonRoleNamed(std::string_view name);

struct AutopilotSettings {
  // Per role, object paths of buttons, or of panels whose shown buttons all mean that role.
  std::array<std::vector<std::string>, kButtonRoleNames.size()> buttons;
  std::string gauge;  // path of the fuel gauge's image; empty: the autopilot cannot see one

  float cruiseSpeed = 32;        // km/h on a straight
  float cornerSpeed = 14;        // km/h through a right-angle corner
  float braking = 3.5f;          // m/s² it plans to slow down with before corners and stops
  float reachRadius = 4;         // metres: a route point this close counts as passed
  float stopRadius = 2;          // metres from the target: stand still there
  float refuelBelow = 0.75f;     // at the pump, pay when the gauge reads this or less
  bool skipIntro = false;        // press "skip" when it shows
  bool watchVideos = true;       // press "video" when it shows; otherwise decline
  bool skipRacePickup = false;   // in a race, drive past the passenger (a race it cannot win)
  double reactionSeconds = 0.5;  // a button is pressed once it has been shown this long
  double stuckSeconds = 1.5;     // pushing without moving this long counts as stuck
  double reverseSeconds = 1.5;   // then it backs off this long and tries again

  std::vector<std::string>& role(ButtonRole r) { return buttons[static_cast<std::size_t>(r)]; }
  const std::vector<std::string>& role(ButtonRole r) const {
    return buttons[static_cast<std::size_t>(r)];
  }
};

}  // namespace rickshaw::autopilot
