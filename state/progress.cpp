#include "state/progress.h"

#include "state/storedKeys.h"

namespace rickshaw {

void unlockNextLevel(rk::KeyValueStore& store, const char* key, int cap, int levelIndex) {
  const int unlocked = store.getInt(key);
  if (unlocked <= cap && unlocked == levelIndex) store.setInt(key, unlocked + 1);
}

std::string moneyText(long long amount) {
  std::string text = "$";  // appended, not concatenated: GCC 12 warns wrongly on the latter
  text += std::to_string(amount);
  return text;
}

bool soundOn(const rk::KeyValueStore& store) {
  return store.getInt(key::sound) == 0;
}

}  // namespace rickshaw
