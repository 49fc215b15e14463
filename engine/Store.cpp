#include "platform/Store.h"

#include <climits>

namespace rk {

int clampedSum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// Stores of one process only have nobody to race with.
std::optional<int> KeyValueStore::addInt(std::string_view key, int delta) {
  const int value = clampedSum(getInt(key), delta);
  setInt(key, value);
  return value;
}

}  // namespace rk
