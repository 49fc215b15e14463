#pragma once
// A moving body's bounds and its filing in the broadphase at each step, as Bullet works them out,
// with its costly parts kept or skipped where Bullet's own would give the same bits: a compound's
// bounds are turned again only when its turn changes, a box that stays inside the fattened box the
// broadphase tree keeps for it is filed without going through the tree, and one that leaves it
// meets its new pairs by a walk made for one box.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <vector>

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

// What btDbvtBroadphase::setAabb does with a proxy's new box, to the same bits and in the same
// order. A proxy of the moving set whose box stays inside the fattened box its tree keeps for it is
// only noted as moved in this step; one whose box leaves it is moved in the tree and meets the
// pairs it now overlaps, found by a walk made for one leaf in the order of Bullet's own. A proxy of
// the fixed set, or one that jumps clear of its fattened box, goes through Bullet's own call.
class BroadphaseFiling {
 public:
  // Bullet's Intersect of two boxes (each reaches the other on every axis) and btDbvtAabbMm's
  // Contain (`outer` holds `inner` on every axis); a NaN reaches and holds nothing. All three axes
  // are compared at once where the processor can (onEveryAxis).
  static bool meet(const btDbvtVolume& a, const btDbvtVolume& b) {
    return onEveryAxis(a.Mins(), b.Maxs(), a.Maxs(), b.Mins());
  }
  static bool holds(const btDbvtVolume& outer, const btDbvtVolume& inner) {
    return onEveryAxis(outer.Mins(), inner.Mins(), outer.Maxs(), inner.Maxs());
  }
  void move(btDbvtBroadphase& broadphase, btBroadphaseProxy& handle, const btVector3& aabbMin,
            const btVector3& aabbMax, btDispatcher* dispatcher) {
    auto& proxy = static_cast<btDbvtProxy&>(handle);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !meet(proxy.leaf->volume, box))
      return broadphase.setAabb(&handle, aabbMin, aabbMax, dispatcher);
    ++broadphase.m_updates_call;
    const bool left = !holds(proxy.leaf->volume, box);
    if (left) moveInTree(broadphase, proxy, box, aabbMin);
    relist(broadphase, proxy, aabbMin, aabbMax);
    if (left) meetPairs(broadphase, proxy);
  }

 private:
  static void moveInTree(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, btDbvtVolume box,
                         const btVector3& aabbMin);
  static void relist(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& aabbMin,
                     const btVector3& aabbMax) {
    unlink(proxy, broadphase.m_stageRoots[proxy.stage]);
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    proxy.stage = broadphase.m_stageCurrent;
    link(proxy, broadphase.m_stageRoots[broadphase.m_stageCurrent]);
  }
  // The broadphase's lists of proxies by the step they last moved in: a proxy goes in at the head.
  static void unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
    if (proxy.links[0])
      proxy.links[0]->links[1] = proxy.links[1];
    else
      list = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
  }
  static void link(btDbvtProxy& proxy, btDbvtProxy*& list) {
    proxy.links[0] = nullptr;
    proxy.links[1] = list;
    if (list) list->links[0] = &proxy;
    list = &proxy;
  }
  void meetPairs(btDbvtBroadphase& broadphase, btDbvtProxy& proxy);
  void meetLeaves(btDbvtBroadphase& broadphase, const btDbvt& tree, const btDbvtNode& leaf);

  std::vector<const btDbvtNode*> stack_;  // scratch
};

}  // namespace rk
