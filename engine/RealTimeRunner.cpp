/*
 * Turns clock readings into engine ticks, with last_ marking the time already used up.
 */
#include "engine/RealTimeRunner.h"

#include <algorithm>

namespace rk {

// last_ reads clock_, so clock_ must stay declared before it.
RealTimeRunner::RealTimeRunner(Engine& engine, std::function<double()> clock, RealTimePace pace)
    : engine_(engine), clock_(std::move(clock)), pace_(pace), last_(clock_()) {}

double RealTimeRunner::gathered() {
  return std::max(0.0, clock_() - last_);
}

void RealTimeRunner::frame() {
  const double seconds = gathered();
  last_ += seconds;
  engine_.tick(std::clamp(seconds, pace_.shortestFrame, pace_.longestFrame));
}

bool RealTimeRunner::frameIfDue() {
  const double seconds = gathered();
  if (seconds < pace_.shortestFrame) return false;
  // All the gathered time is used up, even what the cap cuts off: with the default pace, a 0.5 s
  // gap ticks 0.1 s and drops the rest.
  last_ += seconds;
  engine_.tick(std::min(seconds, pace_.longestFrame));
  return true;
}

}  // namespace rk
