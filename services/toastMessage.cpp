/*
 * Shows the message object and lets a routine hide it after the set number of real seconds.
 */
#include "services/toastMessage.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(toastMessage, t) {}

void toastMessage::show(const std::string& text) {
  label->text = text;
  object().setActive(true);
  // Without this, a message shown 1.5 seconds after another would be hidden by the older routine
  // after only 0.5 seconds.
  stopRoutine(running_);
  running_ = startRoutine(hideLater());
}

rk::Routine toastMessage::hideLater() {
  co_await rk::waitRealSeconds(seconds);
  object().setActive(false);
}

}  // namespace rickshaw
