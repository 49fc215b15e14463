#include "platform/Store.h"

#include <climits>

namespace rk {

int clampedSum(int a, int b, int atLeast) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < atLeast ? atLeast : static_cast<int>(sum);
}

// Stores of one process only have nobody to race with.
std::optional<int> KeyValueStore::addInt(std::string_view key, int delta, int atLeast) {
  const int value = clampedSum(getInt(key), delta, atLeast);
  setInt(key, value);
  return value;
}

}  // namespace rk
