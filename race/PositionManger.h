#pragma once
// Ranks the two riders of a race ten times a second, from one second after the start.

#include <vector>

#include "platform/Component.h"
#include "race/ShowPosition.h"

namespace rickshaw {

class PositionManger : public rk::Behaviour {
  RK_COMPONENT(PositionManger)
 public:
  // Slot 0: the player's rider (tagged "myPlayer"); slot 1: the opponent's (tagged "opponent").
  std::vector<rk::Ref<ShowPosition>> Riders;

  void onStart() override;
  // Sorts the riders by descending counter, keeping the order of equal ones, and numbers them.
  void CheckPosition();
};

}  // namespace rickshaw
