#include "menu/typeWriter.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(typeWriter, t) {
  t.field("str", &typeWriter::str);
  t.field("speed", &typeWriter::speed).range(0, rk::kLongestSeconds);
  t.field("myText", &typeWriter::myText);
}

void typeWriter::onStart() {
  startRoutine(AnimateText(str));
}

void typeWriter::onFrame() {
  if (myText->text.empty()) startRoutine(AnimateText(str));
}

rk::Routine typeWriter::AnimateText(std::string strComplete) {
  str.clear();
  for (const char c : strComplete) {
    str += c;
    myText->text = str;
    co_await rk::waitSeconds(speed);
  }
}

}  // namespace rickshaw
