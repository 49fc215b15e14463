/*
 * Steps the engine in fixed frames until its own simulated real time reaches an end worked out
 * once at the start.
 */
#include "engine/HeadlessRunner.h"

namespace rk {

void HeadlessRunner::runFor(double realSeconds) {
  // The slack keeps rounding in the summed frame times from adding an extra frame.
  const double end = engine_.time().realTime() + realSeconds - 1e-9;
  while (engine_.time().realTime() < end) frame();
}

bool HeadlessRunner::runUntil(const std::function<bool()>& done, double maxRealSeconds) {
  const double end = engine_.time().realTime() + maxRealSeconds;
  while (engine_.time().realTime() < end) {
    frame();
    if (done()) return true;
  }
  return false;
}

}  // namespace rk
