#pragma once
// Rules over the stored progress that several places share.

#include <string>

#include "platform/Store.h"

namespace rickshaw {

// Finishing level `levelIndex` opens the next one: the counter under `key` grows by one only when
// it equals that index and is not above `cap`, so replaying an older level, or the last one,
// changes nothing.
void unlockNextLevel(rk::KeyValueStore& store, const char* key, int cap, int levelIndex);

// The selected rickshaw: the stored "currentPlayer" when it names one (0 to 5), else rickshaw 0,
// which is owned from the start. The stored value is left as it is.
int selectedRickshaw(const rk::KeyValueStore& store);
// The warning for a stored "currentPlayer" that names no rickshaw, naming the key, its value and
// the store; empty when the value is good.
std::string selectedRickshawWarning(const rk::KeyValueStore& store);

// Money as the player sees it: "$" followed by the decimal amount.
std::string moneyText(long long amount);

// Adds to the stored "cash" (or takes from it, with a negative amount) in one transaction of the
// store, so that another run on the same store loses nothing; cash stays within 0 and the
// largest stored number: a sum past the top stays at the top.
void addCash(rk::KeyValueStore& store, int amount);

// Sound is on when the stored "sound" reads 0.
bool soundOn(const rk::KeyValueStore& store);

}  // namespace rickshaw
