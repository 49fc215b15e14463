#include "level/continueRing.h"

#include "platform/Engine.h"
#include "services/AdsManager.h"

namespace rickshaw {

RK_DESCRIBE(continueRing, t) {
  t.field("ring", &continueRing::ring);
  t.field("seconds", &continueRing::seconds).range(0, rk::kLongestSeconds);
}

void continueRing::onFrame() {
  // The ring holds while the video asked for from the panel fills the screen.
  if (const AdsManager* ads = AdsManager::Instance.get(); ads && ads->isRewardedVideoOnScreen())
    return;
  const float step = engine().time().unscaledDeltaTime() / seconds;
  ring->fillAmount = rk::moveTowards(ring->fillAmount, 0.0f, step);
}

}  // namespace rickshaw
