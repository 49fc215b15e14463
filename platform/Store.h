#pragma once
// The device-local store of whole numbers that keeps the player's progress across launches.

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // Where the values are kept, for messages about them: the store file, say.
  virtual std::string where() const { return "the progress store"; }

  // The value under `key`; 0 when the key has never been written.
  virtual int getInt(std::string_view key) const = 0;
  // Durable when it returns. A failure is logged and listed in failures(); the game carries
  // on with the old value stored.
  virtual void setInt(std::string_view key, int value) = 0;
  // Adds `delta` to the value under `key` in one step, so that another program adding to the same
  // key at the same time loses nothing; returns the new value (held from `atLeast` to the int
  // maximum), or nothing when the add failed (the value is unchanged and the add is listed in
  // failures()).
  virtual std::optional<int> addInt(std::string_view key, int delta, int atLeast = INT_MIN);
  // What went wrong since the store opened, one line each, oldest first: the writes that did not
  // reach the store ("\"cash\" + 1400 not saved") and the reads that failed. Empty while all is
  // well.
  virtual std::vector<std::string> failures() const { return {}; }
};

// a + b held from `atLeast` to the int maximum.
int clampedSum(int a, int b, int atLeast = INT_MIN);

}  // namespace rk
