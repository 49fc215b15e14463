/*
 * Adds a random step per call and writes the percentage.
 */
#include "menu/lodingText.h"

#include <string>

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(lodingText, t) {
  t.step("loading", &lodingText::loading);
  t.field("txt", &lodingText::txt);
}

void lodingText::loading() {
  // The last step starts at 97 at most.
  if (t <= 97) t += engine().random().range(1, 4);
  txt->text = std::to_string(t) + "%";
}

}  // namespace rickshaw
