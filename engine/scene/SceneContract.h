#pragma once
// What the game's scenes promise its behaviours: the tags and layers that exist (one list, here)
// and, per scene name, the objects and array entries the behaviours index without checking.

#include <string>
#include <vector>

#include "engine/scene/Diagnostics.h"
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

const std::vector<std::string>& contractTags();
const std::vector<std::string>& contractLayers();

// Checks tags and layers everywhere, and the rules of the scene named in the plan.
void checkContract(const ScenePlan& plan, Diagnostics& diagnostics);

}  // namespace rk::scene
