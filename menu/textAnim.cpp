/*
 * The label's own text is the only state: each frame compares it with the known wordings and
 * writes the next, and unknown text restarts the cycle.
 */
#include "menu/textAnim.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(textAnim, t) {
  t.field("txt", &textAnim::txt);
}

void textAnim::onFrame() {
  std::string& text = txt->text;
  if (text == "Passengers are waiting")
    text = "Passengers are waiting.";
  else if (text == "Passengers are waiting.")
    text = "Passengers are waiting..";
  else if (text == "Passengers are waiting..")
    text = "Passengers are waiting...";
  else
    text = "Passengers are waiting";
}

}  // namespace rickshaw
