// The autopilot's squared reach against the root it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "autopilot/GroundMeasures.h"

namespace rktest {
namespace {

// Around the bound, for reaches whose square is exact and ones whose square is not: a squared
// distance is beyond the bound exactly when its root is beyond the reach.
TEST(SquaredReachTest, ASquaredDistanceIsBeyondItExactlyWhenItsRootIsBeyondTheReach) {
  constexpr float kUp = std::numeric_limits<float>::infinity();
  for (const float reach : {23.0f, 20.7f, 0.5f, 1.1f, 3.0f, 1234.567f}) {
    const float bound = rickshaw::autopilot::squaredReach(reach);
    float s = bound;
    for (int i = 0; i < 200; ++i) s = std::nextafter(s, 0.0f);
    for (int i = 0; i < 400; ++i, s = std::nextafter(s, kUp))
      ASSERT_EQ(std::sqrt(s) > reach, s > bound) << "reach " << reach << ", squared " << s;
  }
}

}  // namespace
}  // namespace rktest
