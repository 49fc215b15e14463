#pragma once
// A terrain's grid of heights fits its samples per side (the physics layer would refuse it).

#include "engine/scene/Diagnostics.h"
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

void checkTerrain(const ScenePlan& plan, Diagnostics& diagnostics);

}  // namespace rk::scene
