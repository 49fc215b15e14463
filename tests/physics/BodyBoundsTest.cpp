// A moving body's bounds and its filing in the broadphase, worked out beside Bullet's own on many
// cases: the same bits, the same tree, the same lists and the same pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/BodyBounds.h"

namespace rktest {
namespace {

template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Random {
  std::mt19937 engine{29};
  float in(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(engine);
  }
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(engine); }
  btVector3 vector(float reach) {
    return {in(-reach, reach), in(-reach, reach), in(-reach, reach)};
  }
  btQuaternion turn() { return {vector(1).normalized() + btVector3(1e-3f, 0, 0), in(-3.2f, 3.2f)}; }
};

// Compounds of no box to four, turned and moved in every way: a basis kept over several moves,
// far from the origin and close to it, upright, quarter turns and turned at random.
TEST(CompoundBoundsTest, MatchesTheShapesOwnBoundsBitForBit) {
  Random random;
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  for (int shape = 0; shape < 60; ++shape) {
    btCompoundShape compound(true, 4);
    const int children = shape % 5;
    for (int i = 0; i < children; ++i) {
      boxes.push_back(std::make_unique<btBoxShape>(
          btVector3(random.in(0.05f, 3), random.in(0.05f, 3), random.in(0.05f, 3))));
      btTransform child(i % 2 ? btQuaternion::getIdentity() : random.turn(), random.vector(2));
      compound.addChildShape(child, boxes.back().get());
    }
    if (shape % 7 == 3) compound.setMargin(random.in(0, 0.1f));
    const rk::CompoundBounds ours(compound);
    for (int pose = 0; pose < 40; ++pose) {
      btQuaternion rotation = btQuaternion::getIdentity();
      if (pose % 4 == 1) rotation = btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI * random.upTo(3));
      if (pose % 4 >= 2) rotation = random.turn();
      const btMatrix3x3 basis(rotation);
      rk::CompoundBounds turned = ours;
      turned.turn(basis);
      for (int move = 0; move < 5; ++move) {
        const float reach = move % 2 ? 2000.0f : 5.0f;
        const btTransform at(basis, random.vector(reach));
        btVector3 min, max;
        compound.getAabb(at, min, max);
        const rk::Bounds bounds = turned.at(at.getOrigin());
        ASSERT_TRUE(same(bounds.min, min) && same(bounds.max, max))
            << "shape " << shape << " pose " << pose << " move " << move;
      }
    }
  }
}

// Two broadphases given the same boxes, one filing each move through Bullet's own call and the
// other trying the shortcut first.
struct Broadphases {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase bullet;
  rk::FiledBroadphase ours;
  rk::BroadphaseFiling filing;
  std::vector<btBroadphaseProxy*> bulletProxies, ourProxies;
  std::vector<rk::BroadphaseFiling::Near> near;  // each proxy's

  explicit Broadphases(btScalar prediction) {
    bullet.setVelocityPrediction(prediction);
    ours.setVelocityPrediction(prediction);
  }
  ~Broadphases() {
    for (auto* p : bulletProxies) bullet.destroyProxy(p, &dispatcher);
    for (auto* p : ourProxies) ours.destroyProxy(p, &dispatcher);
  }
  void add(const btVector3& min, const btVector3& max) {
    void* user = reinterpret_cast<void*>(static_cast<std::uintptr_t>(bulletProxies.size() + 1));
    bulletProxies.push_back(
        bullet.createProxy(min, max, BOX_SHAPE_PROXYTYPE, user, 1, -1, &dispatcher));
    ourProxies.push_back(ours.createProxy(min, max, BOX_SHAPE_PROXYTYPE, user, 1, -1, &dispatcher));
    near.emplace_back();
  }
  void move(std::size_t i, const btVector3& min, const btVector3& max) {
    bullet.setAabb(bulletProxies[i], min, max, &dispatcher);
    filing.move(ours, *ourProxies[i], min, max, &dispatcher, near[i]);
  }
  // A box that stood still moved by hand, out of the fixed tree.
  void shift(std::size_t i, const btVector3& by) {
    const auto& proxy = static_cast<const btDbvtProxy&>(*bulletProxies[i]);
    const btVector3 min = proxy.m_aabbMin + by, max = proxy.m_aabbMax + by;
    bullet.setAabb(bulletProxies[i], min, max, &dispatcher);
    ours.setAabb(ourProxies[i], min, max, &dispatcher);
  }
  void step() {
    bullet.calculateOverlappingPairs(&dispatcher);
    ours.calculateOverlappingPairs(&dispatcher);
  }
};

// Where the two differ, or "": every proxy's box, fattened box, stage and list neighbours, the
// lists' heads, the counts and where the next clean-up of pairs starts, the trees' shapes and the
// pairs in their order.
std::string differs(const Broadphases& b) {
  const auto index = [](const btDbvtProxy* p) { return p ? p->getUid() : -1; };
  for (std::size_t i = 0; i < b.bulletProxies.size(); ++i) {
    const auto& x = static_cast<const btDbvtProxy&>(*b.bulletProxies[i]);
    const auto& y = static_cast<const btDbvtProxy&>(*b.ourProxies[i]);
    if (!same(x.m_aabbMin, y.m_aabbMin) || !same(x.m_aabbMax, y.m_aabbMax)) return "box";
    if (!same(x.leaf->volume, y.leaf->volume)) return "fattened box";
    if (x.stage != y.stage) return "stage";
    if (index(x.links[0]) != index(y.links[0]) || index(x.links[1]) != index(y.links[1]))
      return "list";
  }
  for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s)
    if (index(b.bullet.m_stageRoots[s]) != index(b.ours.m_stageRoots[s])) return "list head";
  if (b.bullet.m_updates_call != b.ours.m_updates_call ||
      b.bullet.m_updates_done != b.ours.m_updates_done ||
      b.bullet.m_newpairs != b.ours.m_newpairs || b.bullet.m_cid != b.ours.m_cid)
    return "counts";
  for (int s = 0; s < 2; ++s) {
    std::vector<int> x, y;
    const auto walk = [](const btDbvtNode* n, std::vector<int>& out, auto& self) -> void {
      if (!n) return out.push_back(0);
      if (n->isleaf()) return out.push_back(static_cast<const btDbvtProxy*>(n->data)->getUid());
      out.push_back(-1);
      self(n->childs[0], out, self);
      self(n->childs[1], out, self);
    };
    walk(b.bullet.m_sets[s].m_root, x, walk);
    walk(b.ours.m_sets[s].m_root, y, walk);
    if (x != y) return "tree";
  }
  const auto& px = b.bullet.m_paircache->getOverlappingPairArray();
  const auto& py = b.ours.m_paircache->getOverlappingPairArray();
  if (px.size() != py.size()) return "pair count";
  for (int i = 0; i < px.size(); ++i)
    if (px[i].m_pProxy0->getUid() != py[i].m_pProxy0->getUid() ||
        px[i].m_pProxy1->getUid() != py[i].m_pProxy1->getUid())
      return "pairs";
  return "";
}

// Boxes that overlap, hold one another, touch at a face, edge or corner, miss by the least step of
// a float on one axis, or hold a NaN or an infinity on one axis.
TEST(BroadphaseFilingTest, BoxesMeetAndHoldAsBulletSays) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const btDbvtVolume unit = btDbvtVolume::FromMM({0, 0, 0}, {1, 1, 1});
  std::vector<btDbvtVolume> others;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float low : {0.5f, 1.0f, std::nextafter(1.0f, 2.0f), -2.0f, -0.0f, nan, -inf}) {
      btVector3 min(0.2f, 0.2f, 0.2f), max(0.8f, 0.8f, 0.8f);
      min[axis] = low;
      max[axis] = std::isnan(low) ? 3 : std::max(low, 0.0f) + 1;
      if (low == -2.0f) max[axis] = std::nextafter(0.0f, -1.0f);
      others.push_back(btDbvtVolume::FromMM(min, max));
      others.push_back(btDbvtVolume::FromMM(-max, -min));
    }
    btVector3 max(1, 1, 1);
    max[axis] = inf;
    others.push_back(btDbvtVolume::FromMM({1, 1, 1}, max));
  }
  Random random;
  for (int i = 0; i < 200; ++i) {
    const btVector3 at = random.vector(2), half(random.in(0, 1), random.in(0, 1), random.in(0, 1));
    others.push_back(btDbvtVolume::FromMM(at - half, at + half));
  }
  for (int i = 0; i < 60; ++i) {  // inside it, or around it with a face or two shared
    const btVector3 at(random.in(0.2f, 0.8f), random.in(0.2f, 0.8f), random.in(0.2f, 0.8f));
    const btVector3 half(random.in(0, 0.2f), random.in(0, 0.2f), random.in(0, 0.2f));
    btVector3 min(-0.5f, -0.5f, -0.5f), max(1.5f, 1.5f, 1.5f);
    min[i % 3] = 0;
    if (i % 2) max[(i + 1) % 3] = 1;
    others.push_back(btDbvtVolume::FromMM(at - half, at + half));
    others.push_back(btDbvtVolume::FromMM(min, max));
  }
  int meeting = 0, holding = 0;
  for (std::size_t i = 0; i < others.size(); ++i) {
    const btDbvtVolume& other = others[i];
    EXPECT_EQ(rk::BroadphaseFiling::meet(other, unit), Intersect(other, unit)) << i;
    EXPECT_EQ(rk::BroadphaseFiling::meet(unit, other), Intersect(unit, other)) << i;
    EXPECT_EQ(rk::BroadphaseFiling::holds(other, unit), other.Contain(unit)) << i;
    EXPECT_EQ(rk::BroadphaseFiling::holds(unit, other), unit.Contain(other)) << i;
    meeting += Intersect(other, unit);
    holding += other.Contain(unit) + unit.Contain(other);
  }
  EXPECT_GT(meeting, 20);
  EXPECT_LT(meeting, static_cast<int>(others.size()) - 20);
  EXPECT_GT(holding, 20);
}

// What a move does to the proxy: it stays inside its fattened box, leaves it (and finds a new pair
// or several), jumps clear of it, or comes back from the fixed tree.
enum Kind { kInside, kLeaves, kLeavesMeetingSeveral, kJumps, kFromFixed, kKinds };
Kind kindOf(const btBroadphaseProxy& handle, const btVector3& min, const btVector3& max) {
  const auto& proxy = static_cast<const btDbvtProxy&>(handle);
  const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
  if (proxy.stage == btDbvtBroadphase::STAGECOUNT) return kFromFixed;
  if (!Intersect(proxy.leaf->volume, box)) return kJumps;
  return proxy.leaf->volume.Contain(box) ? kInside : kLeaves;
}

// Boxes that stand still, creep, drive, jump and stop for a while (and go to the fixed tree), among
// boxes that stand still (crowded in places, one of them with a NaN) and are now and then moved by
// hand, at the game's velocity prediction and at Bullet's.
TEST(BroadphaseFilingTest, FilesEveryMoveAsBulletDoes) {
  for (const btScalar prediction : {btScalar(1), btScalar(1) / 256}) {
    Random random;
    Broadphases b(prediction);
    for (int i = 0; i < 60; ++i) {
      const float reach = i % 2 ? 40 : 10;
      const btVector3 at(random.in(-reach, reach), random.in(-1, 1), random.in(-reach, reach)),
          half(random.in(0.2f, 5), 2, random.in(0.2f, 5));
      b.add(at - half,
            i == 7 ? btVector3(std::numeric_limits<float>::quiet_NaN(), 1, 1) : at + half);
    }
    constexpr std::size_t kFixed = 60, kMovers = 12;
    std::vector<btVector3> at(kMovers), half(kMovers), speed(kMovers);
    for (std::size_t i = 0; i < kMovers; ++i) {
      at[i] = btVector3(random.in(-20, 20), random.in(-1, 1), random.in(-20, 20));
      half[i] = btVector3(random.in(0.2f, 2.5f), random.in(0.5f, 1), random.in(0.2f, 2.5f));
      speed[i] = btVector3(random.in(-0.05f, 0.05f), 0, random.in(-0.05f, 0.05f));
      b.add(at[i] - half[i], at[i] + half[i]);
    }
    int kinds[kKinds] = {};
    for (int step = 0; step < 600; ++step) {
      if (step % 9 == 8) b.shift(static_cast<std::size_t>(random.upTo(59)), random.vector(3));
      for (std::size_t i = 0; i < kMovers; ++i) {
        const int kind = random.upTo(19);
        if (kind == 0) continue;                                        // not filed at this step
        if (kind == 1) speed[i] = random.vector(i % 2 ? 0.4f : 0.04f);  // turns
        if (kind == 2) at[i] += btVector3(random.in(-20, 20), 0, random.in(-20, 20));  // jumps
        if (kind > 5) at[i] += speed[i];             // else it stands
        if (step % 97 > 90 && i % 3 == 0) continue;  // stops being filed for a while
        const btVector3 min = at[i] - half[i], max = at[i] + half[i];
        Kind move = kindOf(*b.ourProxies[kFixed + i], min, max);
        const int pairs = b.ours.m_newpairs;
        b.move(kFixed + i, min, max);
        if (move == kLeaves && b.ours.m_newpairs > pairs + 1) move = kLeavesMeetingSeveral;
        ++kinds[move];
      }
      b.step();
      ASSERT_EQ(differs(b), "") << "prediction " << prediction << " step " << step;
    }
    for (int k = 0; k < kKinds; ++k)
      EXPECT_GT(kinds[k], 20) << "prediction " << prediction << ": too few moves of kind " << k;
  }
}

// A mover keeps the fixed tree's leaves near it between its moves: each way the tree changes
// under it (a box ahead of it moved out of the tree by hand and kept moving, one joining it, one
// removed) is seen at its next moves out of its fattened box, which find the pairs Bullet's walk
// finds.
TEST(BroadphaseFilingTest, SeesTheFixedTreeChangeUnderAMover) {
  enum Change { kMovedOut, kJoins, kRemoved };
  for (const Change change : {kMovedOut, kJoins, kRemoved}) {
    Broadphases b(1);
    const btVector3 half(1, 1, 1);
    for (int i = 0; i < 12; ++i) {  // beside the mover's way, apart from each other
      const btVector3 at(3.0f * static_cast<float>(i), 2.5f, 0);
      b.add(at - half, at + half);
    }
    btVector3 mover(0, 0, 0);
    b.add(mover - half, mover + half);
    std::size_t moving = b.ourProxies.size() - 1;
    std::size_t shifted = 0;
    bool shifting = false;
    const auto stepBy = [&](float x) {
      if (shifting)
        for (auto* p : {b.bulletProxies[shifted], b.ourProxies[shifted]}) {
          auto& broadphase = p == b.bulletProxies[shifted]
                                 ? static_cast<btDbvtBroadphase&>(b.bullet)
                                 : static_cast<btDbvtBroadphase&>(b.ours);
          const auto& proxy = static_cast<const btDbvtProxy&>(*p);
          const btVector3 by(0, 0.01f, 0);
          broadphase.setAabb(p, proxy.m_aabbMin + by, proxy.m_aabbMax + by, &b.dispatcher);
        }
      mover += btVector3(x, 0, 0);
      const unsigned done = b.ours.m_updates_done;
      b.move(moving, mover - half, mover + half);
      const bool left = b.ours.m_updates_done != done;  // it left its fattened box
      EXPECT_EQ(b.ours.m_newpairs, b.bullet.m_newpairs) << "pairs offered, change " << change;
      b.step();
      return left;
    };
    for (int i = 0; i < 20; ++i) stepBy(0);  // the boxes beside it settle in the fixed tree
    int left = 0;
    for (int i = 0; i < 20 && left < 2; ++i) left += stepBy(0.9f);
    ASSERT_EQ(left, 2);
    // A box it has not met yet, a few metres ahead.
    const auto ahead = static_cast<std::size_t>(std::floor(mover.x() / 3)) + 3;
    if (change == kMovedOut) {
      const auto& proxy = static_cast<const btDbvtProxy&>(*b.bulletProxies[ahead]);
      const btVector3 min = proxy.m_aabbMin + btVector3(0, 9, 0), max = min + 2 * half;
      b.bullet.setAabb(b.bulletProxies[ahead], min, max, &b.dispatcher);
      b.ours.setAabb(b.ourProxies[ahead], min, max, &b.dispatcher);
      shifted = ahead;
      shifting = true;
    } else if (change == kJoins) {
      const btVector3 at = mover + btVector3(7, 0, 0);
      b.add(at - half, at + half);
      stepBy(0);
      stepBy(0);
    } else {
      b.bullet.destroyProxy(b.bulletProxies[ahead], &b.dispatcher);
      b.ours.destroyProxy(b.ourProxies[ahead], &b.dispatcher);
      for (auto* proxies : {&b.bulletProxies, &b.ourProxies})
        proxies->erase(proxies->begin() + static_cast<std::ptrdiff_t>(ahead));
      b.near.erase(b.near.begin() + static_cast<std::ptrdiff_t>(ahead));
      --moving;
    }
    left = 0;
    for (int i = 0; i < 40 && left < 4; ++i) {
      left += stepBy(0.9f);
      ASSERT_EQ(differs(b), "") << "change " << change;
    }
    EXPECT_EQ(left, 4);
  }
}

}  // namespace
}  // namespace rktest
