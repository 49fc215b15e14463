#include "engine/physics/BodyBounds.h"

namespace rk {
namespace {

// The compound's box around its children, which it keeps to itself.
struct LocalBox : btCompoundShape {
  static const btVector3& min(const btCompoundShape& s) {
    constexpr btVector3 btCompoundShape::*box = &LocalBox::m_localAabbMin;
    return s.*box;
  }
  static const btVector3& max(const btCompoundShape& s) {
    constexpr btVector3 btCompoundShape::*box = &LocalBox::m_localAabbMax;
    return s.*box;
  }
};

// The broadphase's lists of proxies by the step they last moved in: a proxy goes in at the head.
void unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
  if (proxy.links[0])
    proxy.links[0]->links[1] = proxy.links[1];
  else
    list = proxy.links[1];
  if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
}

void link(btDbvtProxy& proxy, btDbvtProxy*& list) {
  proxy.links[0] = nullptr;
  proxy.links[1] = list;
  if (list) list->links[0] = &proxy;
  list = &proxy;
}

}  // namespace

CompoundBounds::CompoundBounds(const btCompoundShape& shape) {
  const btVector3 &min = LocalBox::min(shape), &max = LocalBox::max(shape);
  localHalf_ = btScalar(0.5) * (max - min);
  localCenter_ = btScalar(0.5) * (max + min);
  if (shape.getNumChildShapes() == 0) {  // its box is empty
    localHalf_.setValue(0, 0, 0);
    localCenter_.setValue(0, 0, 0);
  }
  const btScalar margin = shape.getMargin();
  localHalf_ += btVector3(margin, margin, margin);
}

void CompoundBounds::turn(const btMatrix3x3& basis) {
  const btMatrix3x3 abs = basis.absolute();
  turnedCenter_ = localCenter_.dot3(basis[0], basis[1], basis[2]);
  extent_ = localHalf_.dot3(abs[0], abs[1], abs[2]);
}

bool moveWithinFatBox(btDbvtBroadphase& broadphase, btBroadphaseProxy& handle,
                      const btVector3& aabbMin, const btVector3& aabbMax) {
  auto& proxy = static_cast<btDbvtProxy&>(handle);
  if (proxy.stage == btDbvtBroadphase::STAGECOUNT) return false;  // in the fixed set
  const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  const btDbvtVolume& fat = proxy.leaf->volume;
  if (!Intersect(fat, box) || !fat.Contain(box)) return false;
  ++broadphase.m_updates_call;
  unlink(proxy, broadphase.m_stageRoots[proxy.stage]);
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  proxy.stage = broadphase.m_stageCurrent;
  link(proxy, broadphase.m_stageRoots[broadphase.m_stageCurrent]);
  return true;
}

}  // namespace rk
