/*
 * Each showing of the panel rebuilds the pictures and the volume from the store, and a toggle goes
 * through the same showSound, so the three change together.
 */
#include "menu/settingScript.h"

#include "platform/Engine.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(settingScript, t) {
  t.step("sound_On_Off", &settingScript::sound_On_Off);
  t.field("soundOnImg", &settingScript::soundOnImg);
  t.field("soundOffImg", &settingScript::soundOffImg);
}

void settingScript::onShow() {
  showSound(soundOn(engine().store()));
}

void settingScript::sound_On_Off() {
  // By the look on show, not by the stored value.
  const bool turnOn = !soundOnImg->activeSelf();
  // With soundOnImg active, turnOn is false and 1 is stored.
  engine().store().setInt(key::sound, turnOn ? 0 : 1);
  showSound(turnOn);
}

void settingScript::showSound(bool on) {
  soundOnImg->setActive(on);
  soundOffImg->setActive(!on);
  engine().audio().globalVolume = on ? 1.0f : 0.0f;
}

}  // namespace rickshaw
