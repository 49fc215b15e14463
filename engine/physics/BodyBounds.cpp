#include "engine/physics/BodyBounds.h"

#include <algorithm>

// How far the broadphase fattens a box that moved out of its fattened box, besides its speed.
extern btScalar gDbvtMargin;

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

// The new fattened box reaches half the old box's size ahead (by the velocity prediction) on
// each axis, towards the way the box moved.
void BroadphaseFiling::moveInTree(btDbvtBroadphase& broadphase, btDbvtProxy& proxy,
                                  btDbvtVolume box, const btVector3& aabbMin) {
  const btVector3 delta = aabbMin - proxy.m_aabbMin;
  btVector3 velocity(((proxy.m_aabbMax - proxy.m_aabbMin) / 2) * broadphase.m_prediction);
  for (int axis = 0; axis < 3; ++axis)
    if (delta[axis] < 0) velocity[axis] = -velocity[axis];
  box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
  box.SignedExpand(velocity);
  broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].update(proxy.leaf, box);
  ++broadphase.m_updates_done;
}

void BroadphaseFiling::meetPairs(btDbvtBroadphase& broadphase, btDbvtProxy& proxy) {
  broadphase.m_needcleanup = true;
  if (broadphase.m_deferedcollide) return;
  const btDbvtNode& leaf = *proxy.leaf;
  meetLeaves(broadphase, broadphase.m_sets[btDbvtBroadphase::FIXED_SET], leaf);
  meetLeaves(broadphase, broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET], leaf);
}

namespace {

// meet(volume, box) for one box against many: the box is read once.
class Reach {
 public:
  explicit Reach(const btDbvtVolume& box)
#if defined(__SSE2__)
      : min_(_mm_loadu_ps(box.Mins().m_floats)), max_(_mm_loadu_ps(box.Maxs().m_floats)) {
  }
  bool meets(const btDbvtVolume& v) const {
    const __m128 below = _mm_cmple_ps(_mm_loadu_ps(v.Mins().m_floats), max_);
    const __m128 above = _mm_cmpge_ps(_mm_loadu_ps(v.Maxs().m_floats), min_);
    return (_mm_movemask_ps(_mm_and_ps(below, above)) & 7) == 7;
  }

 private:
  __m128 min_, max_;
#else
      : box_(box) {
  }
  bool meets(const btDbvtVolume& v) const {
    return BroadphaseFiling::meet(v, box_);
  }

 private:
  const btDbvtVolume& box_;
#endif
};

}  // namespace

// btDbvt::collideTTpersistentStack(root, &leaf) with the broadphase's tree collider: each leaf of
// the tree whose box meets the leaf's (but the leaf itself) is offered as a pair, the tree's
// second child of each node looked at before its first. A child is tested before it is stacked
// rather than after: the nodes that meet the box are met in the same order. The stacked subtrees
// are apart and each holds a leaf, so the stack never holds more nodes than the tree has leaves.
void BroadphaseFiling::meetLeaves(btDbvtBroadphase& broadphase, const btDbvt& tree,
                                  const btDbvtNode& leaf) {
  const btDbvtNode* root = tree.m_root;
  const Reach box(leaf.volume);
  if (!root || root == &leaf || !box.meets(root->volume)) return;
  auto* const moving = static_cast<btBroadphaseProxy*>(leaf.data);
  const auto most = static_cast<std::size_t>(std::max(tree.m_leaves, 1));
  if (stack_.size() < most) stack_.resize(most);
  const btDbvtNode** const stack = stack_.data();
  std::size_t depth = 0;
  stack[depth++] = root;
  do {
    const btDbvtNode* node = stack[--depth];
    if (node->isleaf()) {
      broadphase.m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data),
                                                 moving);
      ++broadphase.m_newpairs;
      continue;
    }
    for (const btDbvtNode* child : node->childs)
      if (child != &leaf && box.meets(child->volume)) stack[depth++] = child;
  } while (depth > 0);
}

}  // namespace rk
