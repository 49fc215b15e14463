#pragma once
// A moving body's bounds and its filing in the broadphase at each step, as Bullet works them out,
// with its costly parts kept or skipped where Bullet's own would give the same bits: a compound's
// bounds are turned again only when its turn changes, and a box that stays inside the fattened
// box the broadphase tree keeps for it is filed without going through the tree.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/TriggerVolumes.h"

namespace rk {

// The bounds btCompoundShape::getAabb gives for the shape at a pose, with its operations in its
// order; what depends on the pose's basis alone is worked out at `turn` and kept.
class CompoundBounds {
 public:
  CompoundBounds() = default;
  // Reads the shape's local box and margin as they are now (a shape that changes is read again).
  explicit CompoundBounds(const btCompoundShape& shape);
  void turn(const btMatrix3x3& basis);
  // At a pose of the basis last turned to and `origin`.
  Bounds at(const btVector3& origin) const {
    const btVector3 center = turnedCenter_ + origin;
    return {center - extent_, center + extent_};
  }

 private:
  btVector3 localCenter_{0, 0, 0}, localHalf_{0, 0, 0};  // the half with the margin
  btVector3 turnedCenter_{0, 0, 0}, extent_{0, 0, 0};
};

// What btDbvtBroadphase::setAabb does for a proxy of its moving set whose new box lies inside the
// fattened box its tree keeps for it: the box is noted and the proxy filed as moved in this step;
// the tree stays as it is and no pair is looked for. For any other move it changes nothing and
// says false: Bullet's own call does it then.
bool moveWithinFatBox(btDbvtBroadphase& broadphase, btBroadphaseProxy& proxy,
                      const btVector3& aabbMin, const btVector3& aabbMax);

}  // namespace rk
