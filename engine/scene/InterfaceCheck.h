#pragma once
// The interface's layout rules: a canvas lays out for a reference size greater than 0, a UiRect's
// anchors are fractions of its parent and lie in order, and a UiRect sits on a canvas.

#include "engine/scene/Diagnostics.h"
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

void checkInterface(const ScenePlan& plan, Diagnostics& diagnostics);

}  // namespace rk::scene
