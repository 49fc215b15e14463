#pragma once
// Types a label's text one character at a time. Other behaviours hand it a text by writing `str`
// while the label is empty; emptying the label makes it type `str` again. A run cut short (the
// label hidden or emptied mid-text) leaves the whole text to type next time.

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
  void onHide() override;

  rk::Routine AnimateText(std::string strComplete);

 private:
  void startTyping(std::string text);
  void endRunCutShort();
  std::string fullText_;  // of the run under way
  bool typing_ = false;
  rk::RoutineHandle run_;
};

}  // namespace rickshaw
