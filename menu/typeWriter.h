#pragma once
// Types a label's text one character at a time. Other behaviours hand it a text by writing `str`
// while the label is empty; emptying the label makes it type `str` again.

#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class typeWriter : public rk::Behaviour {
  RK_COMPONENT(typeWriter)
 public:
  // The text to type; during a run, the part typed so far.
  std::string str;
  float speed = 0.5f;  // game seconds after each character
  rk::Ref<rk::Text> myText;

  void onStart() override;
  void onFrame() override;

  rk::Routine AnimateText(std::string strComplete);
};

}  // namespace rickshaw
