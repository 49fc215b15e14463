#pragma once
// A career level chosen as the main menu chooses it: the scene's level slot and mode flags, and
// the stored counter of the levels unlocked in that scene's career.

#include <string_view>

namespace rickshaw::play {

// Leaves the selection slots as the menu does when the player picks level `index` of the career
// of `scene` ("city", "highway", "offroad" or the races of "multiPlayer"; any other scene is played
// as the city).
void selectCareerLevel(std::string_view scene, int index);

// The stored key of the highest unlocked level of the scene's career ("multiPlayerLevels" for the
// races; "levels" for the city and any scene without a career of its own).
const char* unlockKeyOf(std::string_view scene);

}  // namespace rickshaw::play
