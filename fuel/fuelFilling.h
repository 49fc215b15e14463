#pragma once
// A fuel pump's trigger volume. For now only the slots and steps that the gameplay controller and
// the rewarded-video payout reach; the fuel station fills this class in.

#include "platform/Component.h"
#include "platform/Ref.h"

namespace rickshaw {

class fuelFilling : public rk::Behaviour {
  RK_COMPONENT(fuelFilling)
 public:
  // The pump the rickshaw entered last.
  static rk::Ref<fuelFilling> instance;
  // A refill is running: the gameplay controller raises the gauge while it is set.
  static inline bool startFilling = false;

  // The rickshaw is parked at this pump with the offer open or the refill running.
  bool isReached = false;

  void startFillingFuel();
  void hideCollider();
  void videoReward();
};

}  // namespace rickshaw
