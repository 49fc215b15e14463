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

void BroadphaseFiling::meetPairs(FiledBroadphase& broadphase, btDbvtProxy& proxy, Near& near) {
  broadphase.m_needcleanup = true;
  if (broadphase.m_deferedcollide) return;
  const btDbvtNode& leaf = *proxy.leaf;
  meetNear(broadphase, near, leaf);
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

// A leaf met in a walk is offered to the pair cache as the broadphase's tree collider does.
void offer(btDbvtBroadphase& broadphase, const btDbvtNode& node, btBroadphaseProxy* moving) {
  broadphase.m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node.data), moving);
  ++broadphase.m_newpairs;
}

// The walk both tree visits make: a node's second child is looked at before its first, a child is
// stacked only when enter(node, child) says so, and each leaf reached goes to reached(leaf).
template <class Enter, class Reached>
void walkTree(const btDbvtNode** stack, const btDbvtNode* root, Enter&& enter, Reached&& reached) {
  std::size_t depth = 0;
  stack[depth++] = root;
  do {
    const btDbvtNode* node = stack[--depth];
    if (node->isleaf()) {
      reached(*node);
      continue;
    }
    for (const btDbvtNode* child : node->childs)
      if (enter(*node, *child)) stack[depth++] = child;
  } while (depth > 0);
}

}  // namespace

// Room for a walk of the tree: the stacked subtrees are apart and each holds a leaf, so the stack
// never holds more nodes than the tree has leaves.
const btDbvtNode** BroadphaseFiling::stackFor(const btDbvt& tree) {
  const auto most = static_cast<std::size_t>(std::max(tree.m_leaves, 1));
  if (stack_.size() < most) stack_.resize(most);
  return stack_.data();
}

// btDbvt::collideTTpersistentStack(root, &leaf) with the broadphase's tree collider: each leaf of
// the tree whose box meets the leaf's (but the leaf itself) is offered as a pair, the tree's
// second child of each node looked at before its first. A child is tested before it is stacked
// rather than after: the nodes that meet the box are met in the same order.
void BroadphaseFiling::meetLeaves(btDbvtBroadphase& broadphase, const btDbvt& tree,
                                  const btDbvtNode& leaf) {
  const btDbvtNode* root = tree.m_root;
  const Reach box(leaf.volume);
  if (!root || root == &leaf || !box.meets(root->volume)) return;
  auto* const moving = static_cast<btBroadphaseProxy*>(leaf.data);
  walkTree(
      stackFor(tree), root,
      [&](const btDbvtNode&, const btDbvtNode& child) {
        return &child != &leaf && box.meets(child.volume);
      },
      [&](const btDbvtNode& met) { offer(broadphase, met, moving); });
}

// The fixed tree's part of meetPairs, from the leaves kept near the proxy: found again once the
// tree changes or the proxy's fattened box leaves their region.
void BroadphaseFiling::meetNear(FiledBroadphase& broadphase, Near& near, const btDbvtNode& leaf) {
  const btDbvt& tree = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
  if (near.changes != broadphase.fixedChanges() || !holds(near.region, leaf.volume)) {
    near.changes = broadphase.fixedChanges();
    near.region = leaf.volume;
    near.region.Expand(btVector3(kNearReach, kNearReach, kNearReach));
    gather(tree, near);
  }
  if (!near.usable) return meetLeaves(broadphase, tree, leaf);
  auto* const moving = static_cast<btBroadphaseProxy*>(leaf.data);
  const Reach box(leaf.volume);
  for (const btDbvtNode* node : near.leaves)
    if (box.meets(node->volume)) offer(broadphase, *node, moving);
}

// meetLeaves' walk for the region, listing the leaves it meets.
void BroadphaseFiling::gather(const btDbvt& tree, Near& near) {
  near.leaves.clear();
  near.usable = true;
  const btDbvtNode* root = tree.m_root;
  const Reach region(near.region);
  if (!root || !region.meets(root->volume)) return;
  walkTree(
      stackFor(tree), root,
      [&](const btDbvtNode& node, const btDbvtNode& child) {
        if (!region.meets(child.volume)) return false;
        near.usable = near.usable && holds(node.volume, child.volume);
        return true;
      },
      [&](const btDbvtNode& met) { near.leaves.push_back(&met); });
}

}  // namespace rk
