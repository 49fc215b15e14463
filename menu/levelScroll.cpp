/*
 * Moves the row by one page per tap, with both arrows sharing one clamped step.
 */
#include "menu/levelScroll.h"

#include <algorithm>

namespace rickshaw {

RK_DESCRIBE(levelScroll, t) {
  t.step("towardFirst", &levelScroll::towardFirst).step("towardLast", &levelScroll::towardLast);
  t.field("content", &levelScroll::content);
  t.field("page", &levelScroll::page).atLeast(0);
  t.field("farthest", &levelScroll::farthest);
}

void levelScroll::towardFirst() {
  moveBy(page);
}

void levelScroll::towardLast() {
  moveBy(-page);
}

void levelScroll::moveBy(float dx) {
  if (!content) return;
  // Taking the smaller of farthest and 0 keeps the bounds in order, as std::clamp requires. From
  // -1550, two 780 steps give -770, then 0.
  content->position.x = std::clamp(content->position.x + dx, std::min(farthest, 0.0f), 0.0f);
}

}  // namespace rickshaw
