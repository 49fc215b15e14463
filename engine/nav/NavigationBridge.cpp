#include "engine/nav/NavigationBridge.h"

#include "platform/SceneObject.h"

namespace rk {

float NavAgent::remainingDistance() const {
  if (!destinationDirty_) return remaining_;
  // Measured across the ground: a walker stands on the mesh, a little above the surface its
  // destination was taken from, and a figure that re-aims every step must still arrive.
  Vec3 left = destination_ - transform().position();
  left.y = 0;
  return glm::length(left);
}

}  // namespace rk
