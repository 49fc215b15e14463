#pragma once
// The device-local store of whole numbers that keeps the player's progress across launches.

#include <string>
#include <string_view>

namespace rk {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // Where the values are kept, for messages about them: the store file, say.
  virtual std::string where() const { return "the progress store"; }

  // The value under `key`; 0 when the key has never been written.
  virtual int getInt(std::string_view key) const = 0;
  // Durable when it returns. A failure is logged; the game carries on with the old value stored.
  virtual void setInt(std::string_view key, int value) = 0;
};

}  // namespace rk
