#pragma once
// A loading percentage that climbs in random steps and stops between 98 and 100; it starts again
// from 0 each time it is shown.

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class lodingText : public rk::Behaviour {
  RK_COMPONENT(lodingText)
 public:
  rk::Ref<rk::Text> txt;

  void onShow() override { t = 0; }
  void onStart() override { invokeRepeating("loading", 0.1, 0.025); }
  void loading();

 private:
  int t = 0;
};

}  // namespace rickshaw
