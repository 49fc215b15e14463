#pragma once
// Seedable uniform random numbers. The same seed gives the same sequence on every build.

#include <cstdint>

namespace rk {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  // A whole number from minInclusive up to, but not including, maxExclusive ("from 0 to 4" is
  // range(0, 5)). An empty range returns minInclusive.
  int range(int minInclusive, int maxExclusive);
  // A real number from min to max, both included.
  float range(float min, float max);
  // A real number from 0 to 1, both included.
  float value();

 private:
  std::uint64_t next();
  std::uint64_t state_[4]{};
};

}  // namespace rk
