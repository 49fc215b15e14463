/*
 * A coroutine grows str into the label character by character, while fullText_ keeps the whole
 * text and typing_ marks the run; onFrame starts a new run whenever it finds the label empty.
 */
#include "menu/typeWriter.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(typeWriter, t) {
  t.field("str", &typeWriter::str);
  t.field("speed", &typeWriter::speed).range(0, rk::kLongestSeconds);
  t.field("myText", &typeWriter::myText);
}

void typeWriter::onStart() {
  startTyping(str);
}

void typeWriter::onFrame() {
  if (myText->text.empty()) startTyping(typing_ ? fullText_ : str);
}

// Hiding ends the run.
void typeWriter::onHide() {
  endRunCutShort();
}

void typeWriter::endRunCutShort() {
  if (!typing_) return;
  // Mid-run str holds only the typed part, so the whole text is put back for the next run.
  str = fullText_;
  typing_ = false;
}

void typeWriter::startTyping(std::string text) {
  if (typing_) {
    stopRoutine(run_);
    endRunCutShort();
  }
  run_ = startRoutine(AnimateText(std::move(text)));
}

rk::Routine typeWriter::AnimateText(std::string strComplete) {
  fullText_ = strComplete;
  typing_ = true;
  str.clear();
  for (const char c : strComplete) {
    str += c;
    myText->text = str;
    co_await rk::waitSeconds(speed);
  }
  typing_ = false;
}

}  // namespace rickshaw
