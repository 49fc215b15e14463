#pragma once
// The countdown ring of the out-of-fuel continue panel. The game is paused while the panel shows,
// so the ring runs down in real time, and holds while a rewarded video is on screen; it stands
// full whenever the panel is hidden, because the gameplay controller fails the level as soon as
// the ring reads empty.

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class continueRing : public rk::Behaviour {
  RK_COMPONENT(continueRing)
 public:
  rk::Ref<rk::Image> ring;
  float seconds = 5;  // real seconds from full to empty

  void onShow() override { ring->fillAmount = 1; }
  void onHide() override { ring->fillAmount = 1; }
  void onFrame() override;
};

}  // namespace rickshaw
