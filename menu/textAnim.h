#pragma once
// Cycles a label through "Passengers are waiting" with zero to three dots, one step a frame.

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class textAnim : public rk::Behaviour {
  RK_COMPONENT(textAnim)
 public:
  rk::Ref<rk::Text> txt;

  void onFrame() override;
};

}  // namespace rickshaw
