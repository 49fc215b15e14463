/*
 * Adds up unbroken pushing at near standstill, then runs a timed reverse during which no pushing
 * is counted.
 */
#include "autopilot/StuckWatch.h"

#include <cmath>

namespace rickshaw::autopilot {

namespace {
constexpr float kStandingKmh = 1.5f;  // slower than this counts as not moving
}  // namespace

bool StuckWatch::update(double seconds, bool pushing, float speedKmh) {
  if (reverseLeft_ > 0) {
    reverseLeft_ -= seconds;
    return reverseLeft_ > 0;
  }
  // Without abs, rolling backwards at speed would count as standing; it resets the count instead.
  pushed_ = pushing && std::abs(speedKmh) < kStandingKmh ? pushed_ + seconds : 0;
  if (pushed_ < stuckSeconds_) return false;
  pushed_ = 0;
  reverseLeft_ = reverseSeconds_;
  ++recoveries_;
  return true;
}

}  // namespace rickshaw::autopilot
