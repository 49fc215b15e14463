#pragma once
// What a rewarded video that earned its reward pays, decided by what is on screen.

#include "platform/Engine.h"

namespace rickshaw {

// Cash in the main menu or on the fail and pause panels; a revive with half a tank on the
// continue panel; otherwise the free refill at the pump.
void payRewardedVideo(rk::Engine& engine);

}  // namespace rickshaw
