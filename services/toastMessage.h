#pragma once
// A short message on screen: shown with a text, gone again a moment later. The moment runs in
// real time, so the message also goes while the game is paused.

#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class toastMessage : public rk::Behaviour {
  RK_COMPONENT(toastMessage)
 public:
  rk::Ref<rk::Text> label;
  double seconds = 2;

  // Shows `text` on the behaviour's own object; a message shown again starts its moment anew.
  void show(const std::string& text);

 private:
  rk::Routine hideLater();
  rk::RoutineHandle running_;
};

}  // namespace rickshaw
