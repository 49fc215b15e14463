#pragma once
// The race's finish volume: stops each rickshaw that crosses it and, when the player crosses,
// decides the race and tells the race manager.

#include "platform/Component.h"
#include "platform/Physics.h"

namespace rk {
class VehicleController;
}

namespace rickshaw {

class win_lose_checker : public rk::Behaviour {
  RK_COMPONENT(win_lose_checker)
 public:
  static rk::Ref<win_lose_checker> instance;
  // The player has picked up the race passenger (set by the race pickup).
  static inline bool isPicked = false;
  // The player has crossed the finish; the standings badges freeze from then on.
  bool complete = false;

  void onStart() override;
  void onTriggerEnter(rk::Collider& other) override;

  // "lose" when the opponent is in already, else "win" only with the passenger aboard.
  static const char* outcome(bool opponentFirst, bool picked);
  // Engine off, handbrake on, and drag to bring it to a halt past the line.
  static void stop(rk::VehicleController& vehicle);
};

}  // namespace rickshaw
