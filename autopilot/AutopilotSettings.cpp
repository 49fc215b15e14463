/*
 * Matches a settings name by its position in kButtonRoleNames, so that array must keep
 * ButtonRole's order.
 */
#include "autopilot/AutopilotSettings.h"

namespace rickshaw::autopilot {

std::optional<ButtonRole> buttonRoleNamed(std::string_view name) {
  for (std::size_t i = 0; i < kButtonRoleNames.size(); ++i)
    if (kButtonRoleNames[i] == name) return static_cast<ButtonRole>(i);
  return std::nullopt;
}

}  // namespace rickshaw::autopilot
