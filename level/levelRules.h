#pragma once
// The per-scene rules of a driving level: which level index the scene plays, how fast fuel
// burns, what a finished level unlocks, which analytics events it reports and the praise texts.

#include <optional>
#include <string>
#include <string_view>

namespace rickshaw {

// The chosen level of the scene ("city", "highway", "offroad", "multiPlayer"); none elsewhere.
std::optional<int> levelIndexOf(std::string_view scene);

// City or highway free mode: the scene together with its free-mode flag.
bool isFreeMode(std::string_view scene);

// Seconds a full tank lasts at this throttle: idling (below 0.1) or driving in that scene.
float tankSeconds(std::string_view scene, float throttle);

struct unlockRule {
  const char* key;
  int cap;  // the counter is raised only while it is at most this
};
// The career counter a victory in this scene raises; races raise theirs elsewhere.
std::optional<unlockRule> unlockRuleOf(std::string_view scene);

// The analytics events of a finished or failed level, with the player's level number (index + 1);
// none in free mode or in scenes without a career.
std::optional<std::string> completionEvent(std::string_view scene, int levelIndex);
std::optional<std::string> failureEvent(std::string_view scene, int levelIndex);

// The set-up event of the scene as chosen; none for a race.
std::optional<std::string> setUpEvent(std::string_view scene);

// Praise on the victory display for a draw from 0 to 4.
const char* praiseText(int draw);

}  // namespace rickshaw
