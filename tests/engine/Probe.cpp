/*
 * Ties the name "ping" to Probe::ping, so that invoke("ping", 0.5) can find the method by its
 * text.
 */
#include "tests/engine/EngineFixture.h"

namespace rktest {
RK_DESCRIBE(Probe, t) {
  t.step("ping", &Probe::ping);
}
}  // namespace rktest
