#pragma once
// Animator state sets as the catalog declares them: a list of state names (states that move
// nothing), or an object of states with their motion:
//
//   "drivingInterface": {
//     "showAnim": {"seconds": 0.4, "ease": "smooth",
//                  "tracks": [{"property": "position", "from": [0, 720], "to": [0, 0]}]},
//     "hideAnim": {...}
//   }
//
// A state: "seconds", "realTime", "loop" ("once", "repeat", "pingPong"), "ease" ("linear",
// "smooth"), "onShow" and "tracks". A track: "path" (below the animator's object), "property"
// ("position", "scale", "color", "alpha", "fillAmount"), "from" (optional), "to", "delay" and
// "seconds". See platform/Animation.h for what each moves.

#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "platform/Animation.h"

namespace rk::scene {

// Reads one set into its state names (a list keeps its order; states of an object come in name
// order) and its motion. Returns what is
// wrong (the state, the track and the key), or an empty string.
std::string readAnimationSet(const Json& value, std::vector<std::string>& names,
                             AnimationSet& motion);

}  // namespace rk::scene
