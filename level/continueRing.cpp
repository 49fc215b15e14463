#include "level/continueRing.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(continueRing, t) {
  t.field("ring", &continueRing::ring);
  t.field("seconds", &continueRing::seconds);
}

void continueRing::onFrame() {
  const float step = engine().time().unscaledDeltaTime() / seconds;
  ring->fillAmount = rk::moveTowards(ring->fillAmount, 0.0f, step);
}

}  // namespace rickshaw
