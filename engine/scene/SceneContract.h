#pragma once
// Checks a scene against the rules its game registered (platform/SceneRules.h).

#include <string>
#include <vector>

#include "engine/scene/Diagnostics.h"
#include "engine/scene/ScenePlan.h"
#include "platform/SceneRules.h"

namespace rk::scene {

// Checks tags and layers everywhere, and the rules of the scene named in the plan.
void checkContract(const ScenePlan& plan, Diagnostics& diagnostics);

}  // namespace rk::scene
