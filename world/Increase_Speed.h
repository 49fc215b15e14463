#pragma once
// A speed zone: inside it the player's rickshaw may go up to 55 km/h.

#include "platform/Component.h"

namespace rickshaw {

class Increase_Speed : public rk::Behaviour {
  RK_COMPONENT(Increase_Speed)
 public:
  static constexpr float kZoneSpeed = 55;  // km/h

  void onStart() override;
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;

 private:
  float defaultSpeed = 0;
};

}  // namespace rickshaw
