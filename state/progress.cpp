#include "state/progress.h"

#include "state/storedKeys.h"

namespace rickshaw {

void unlockNextLevel(rk::KeyValueStore& store, const char* key, int cap, int levelIndex) {
  const int unlocked = store.getInt(key);
  if (unlocked <= cap && unlocked == levelIndex) store.setInt(key, unlocked + 1);
}

std::string shownMoney(int amount) {
  std::string shown = "$";  // appended, not concatenated: GCC 12 warns wrongly on the latter
  shown += std::to_string(amount);
  return shown;
}

bool soundOn(const rk::KeyValueStore& store) {
  return store.getInt(key::sound) == 0;
}

}  // namespace rickshaw
