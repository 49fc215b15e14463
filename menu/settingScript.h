#pragma once
// The sound switch of the settings panel. It toggles by the look on show, stores 0 for sound on
// and 1 for sound off, and sets the global volume to match.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class settingScript : public rk::Behaviour {
  RK_COMPONENT(settingScript)
 public:
  rk::Ref<rk::SceneObject> soundOnImg;   // the switch's look while sound is on
  rk::Ref<rk::SceneObject> soundOffImg;  // and while it is off

  void onShow() override;
  void sound_On_Off();

 private:
  void showSound(bool on);
};

}  // namespace rickshaw
