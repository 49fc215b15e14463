#pragma once
// Rules over the stored progress that several places share.

#include <string>

#include "platform/Store.h"

namespace rickshaw {

// Finishing level `levelIndex` opens the next one: the counter under `key` grows by one only when
// it equals that index and is not above `cap`, so replaying an older level, or the last one,
// changes nothing.
void unlockNextLevel(rk::KeyValueStore& store, const char* key, int cap, int levelIndex);

// Money as the game shows it: "$" and the amount in decimal, without separators.
std::string shownMoney(int amount);

// Sound is on when the stored "sound" reads 0.
bool soundOn(const rk::KeyValueStore& store);

}  // namespace rickshaw
