/*
 * Applies the shared rules for levels, rickshaw choice, money and sound directly to the store
 * passed in, keeping no state of its own.
 */
#include "state/progress.h"

#include <algorithm>
#include <limits>

#include "state/storedKeys.h"

namespace rickshaw {

void unlockNextLevel(rk::KeyValueStore& store, const char* key, int cap, int levelIndex) {
  const int unlocked = store.getInt(key);
  // With cap 8 and 3 stored, finishing level 3 stores 4, while finishing level 2 changes nothing.
  // The counter can reach cap + 1 but goes no further.
  if (unlocked <= cap && unlocked == levelIndex) store.setInt(key, unlocked + 1);
}

namespace {
constexpr int kRickshaws = 6;
// Shared by the selection and its warning, so both agree on what is valid: a stored 6 selects
// rickshaw 0 and yields the warning.
bool namesRickshaw(int index) {
  return index >= 0 && index < kRickshaws;
}
}  // namespace

int selectedRickshaw(const rk::KeyValueStore& store) {
  const int stored = store.getInt(key::currentPlayer);
  return namesRickshaw(stored) ? stored : 0;
}

std::string selectedRickshawWarning(const rk::KeyValueStore& store) {
  const int stored = store.getInt(key::currentPlayer);
  if (namesRickshaw(stored)) return {};
  return "the stored \"" + std::string(key::currentPlayer) + "\" is " + std::to_string(stored) +
         " in " + store.where() + ", which names no rickshaw (0 to " +
         std::to_string(kRickshaws - 1) + "); playing with rickshaw 0";
}

std::string moneyText(long long amount) {
  std::string text = "$";  // appended, not concatenated: GCC 12 warns wrongly on the latter
  text += std::to_string(amount);
  return text;
}

void addCash(rk::KeyValueStore& store, int amount) {
  // The last argument is the lower bound: taking 500 from 300 leaves 0.
  store.addInt(key::cash, amount, 0);
}

bool soundOn(const rk::KeyValueStore& store) {
  return store.getInt(key::sound) == 0;
}

}  // namespace rickshaw
