// The grid of trigger volumes: a query finds exactly the volumes whose bounds meet its own, however
// the volumes were added, moved or removed, wherever they stand and however big they are; and the
// box overlap test says no exactly when Bullet's box-box contact finds no penetrating point.
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/TriggerVolumes.h"

namespace rktest {
namespace {

using rk::Bounds;

Bounds around(btVector3 centre, btVector3 half) {
  return {centre - half, centre + half};
}

struct Grid {
  rk::TriggerVolumes volumes;
  std::vector<int> owners;     // owner i is &owners[i]
  std::vector<int> handles;    // by owner; -1 once removed
  std::vector<Bounds> bounds;  // by owner
  explicit Grid(std::size_t capacity) { owners.reserve(capacity); }

  int add(const Bounds& b) {
    owners.push_back(static_cast<int>(owners.size()));
    handles.push_back(volumes.add(&owners.back(), b));
    bounds.push_back(b);
    return owners.back();
  }
  std::set<int> found(const Bounds& query) {
    std::set<int> out;
    std::vector<int> all;
    volumes.overlapping(query, [&](void* owner) { all.push_back(*static_cast<int*>(owner)); });
    out.insert(all.begin(), all.end());
    EXPECT_EQ(out.size(), all.size()) << "a volume was reported twice";
    return out;
  }
  std::set<int> expected(const Bounds& query) const {
    std::set<int> out;
    for (std::size_t i = 0; i < bounds.size(); ++i)
      if (handles[i] >= 0 && query.overlaps(bounds[i])) out.insert(static_cast<int>(i));
    return out;
  }
};

TEST(TriggerVolumesTest, AQueryFindsExactlyTheVolumesItsBoundsMeet) {
  std::mt19937 random(7);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  // Small volumes over a wide city (negative coordinates too), a few as big as a district, one
  // larger than the grid lists cell by cell.
  const auto volume = [&](int i) {
    const float size = i % 50 == 0 ? in(20, 60) : in(0.3f, 6);
    return around({in(-400, 400), in(-5, 5), in(-400, 400)}, {size, in(0.5f, 2), size});
  };
  Grid grid(2000);
  for (int i = 0; i < 1500; ++i) grid.add(volume(i));
  grid.add(around({0, 0, 0}, {500, 1, 500}));

  for (int round = 0; round < 3; ++round) {
    for (int q = 0; q < 300; ++q) {
      const float size = q % 30 == 0 ? in(40, 200) : in(0.5f, 4);
      const Bounds query = around({in(-420, 420), in(-6, 6), in(-420, 420)}, {size, 1, size});
      ASSERT_EQ(grid.found(query), grid.expected(query)) << "round " << round << ", query " << q;
    }
    // Some volumes move (some far), some go; new ones take the freed places.
    for (std::size_t i = 0; i < grid.bounds.size(); i += 7) {
      if (grid.handles[i] < 0) continue;
      grid.bounds[i] = volume(static_cast<int>(i) + round);
      grid.volumes.move(grid.handles[i], grid.bounds[i]);
    }
    for (std::size_t i = 3; i < grid.bounds.size(); i += 11) {
      if (grid.handles[i] < 0) continue;
      grid.volumes.remove(grid.handles[i]);
      grid.handles[i] = -1;
    }
    for (int i = 0; i < 50; ++i) grid.add(volume(i + 1));
  }
}

// Volumes that walk a few centimetres a step stay listed in wider cells than their own bounds;
// queries still find exactly the volumes their bounds meet, step after step, across cell edges and
// zero, at walking, driving and jumping speeds, and where a volume stops or comes back.
TEST(TriggerVolumesTest, WalkingVolumesAreFoundExactlyWhereTheyAreAtEveryStep) {
  std::mt19937 random(3);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  Grid grid(400);
  std::vector<btVector3> centre, half, velocity;
  for (int i = 0; i < 300; ++i) {
    centre.emplace_back(in(-40, 40), in(-1, 1), in(-40, 40));
    half.emplace_back(in(0.2f, 3), in(0.5f, 1), in(0.2f, 3));
    const float speed = i % 3 == 0 ? 0.025f : i % 3 == 1 ? 0.12f : 0.4f;  // metres a step
    velocity.push_back(btVector3(in(-1, 1), 0, in(-1, 1)).normalized() * speed);
    grid.add(around(centre.back(), half.back()));
  }
  for (int step = 0; step < 400; ++step) {
    for (std::size_t i = 0; i < centre.size(); ++i) {
      if (i % 17 == 5 && step % 50 < 20) continue;  // standing still for a while
      if (i % 41 == 7 && step % 97 == 0)
        velocity[i] = -velocity[i];  // turning back over the cells just left
      if (i % 53 == 3 && step % 131 == 0) centre[i] = {in(-40, 40), 0, in(-40, 40)};  // a jump
      centre[i] += velocity[i];
      grid.bounds[i] = around(centre[i], half[i]);
      grid.volumes.move(grid.handles[i], grid.bounds[i]);
    }
    for (int q = 0; q < 20; ++q) {
      const Bounds query = around({in(-45, 45), in(-2, 2), in(-45, 45)}, {in(0.3f, 3), 1, 1.5f});
      ASSERT_EQ(grid.found(query), grid.expected(query)) << "step " << step << ", query " << q;
    }
    // A query right on a volume's bounds, its faces touching.
    const std::size_t i = static_cast<std::size_t>(step) % centre.size();
    const Bounds& b = grid.bounds[i];
    const Bounds touching{{b.max.x(), b.min.y(), b.min.z()}, {b.max.x() + 1, b.max.y(), b.max.z()}};
    ASSERT_EQ(grid.found(touching), grid.expected(touching)) << "step " << step;
    ASSERT_TRUE(grid.found(touching).count(static_cast<int>(i))) << "step " << step;
  }
}

TEST(TriggerVolumesTest, TouchingBoundsMeetAndAnEmptyGridFindsNothing) {
  Grid grid(4);
  EXPECT_TRUE(grid.volumes.empty());
  EXPECT_TRUE(grid.found(around({0, 0, 0}, {1, 1, 1})).empty());
  const int a = grid.add(around({0, 0, 0}, {1, 1, 1}));
  EXPECT_FALSE(grid.volumes.empty());
  EXPECT_EQ(grid.found(around({2, 0, 0}, {1, 1, 1})), std::set<int>{a});  // faces touch
  EXPECT_TRUE(grid.found(around({2.01f, 0, 0}, {1, 1, 1})).empty());      // a gap
  EXPECT_TRUE(grid.found(around({0, 3, 0}, {1, 1, 1})).empty());          // above it
  grid.volumes.remove(grid.handles[static_cast<std::size_t>(a)]);
  EXPECT_TRUE(grid.volumes.empty());
}

// The grid's cell of a coordinate is the floor of it over the 8 m cells, clamped, on every side of
// zero and on the cells' very edges.
TEST(TriggerVolumesTest, ACoordinateFallsInTheCellOfItsFloor) {
  const auto floorCell = [](float c) {
    return static_cast<int>(std::floor(std::clamp<float>(c / 8, -1e6f, 1e6f)));
  };
  std::vector<float> cases = {0.0f,        -0.0f,     8.0f,       -8.0f,        7.9999995f,
                              -7.9999995f, 8.000001f, -8.000001f, 1e-30f,       -1e-30f,
                              4e6f,        -4e6f,     8e6f,       -8e6f,        1e9f,
                              -1e9f,       6.7e7f,    -6.7e7f,    8.0000005e6f, -8.0000005e6f};
  std::mt19937 random(5);
  for (int i = 0; i < 20000; ++i) {
    const float span = i % 3 == 0 ? 50.0f : i % 3 == 1 ? 5e3f : 1e8f;
    cases.push_back(std::uniform_real_distribution<float>(-span, span)(random));
    cases.push_back(8.0f * static_cast<float>(static_cast<int>(cases.back() / 8)));  // an edge
  }
  for (float c : cases) ASSERT_EQ(rk::TriggerVolumes::cellOf(c), floorCell(c)) << c;
}

// The cells of a bounds, worked out four sides at once, are cellOf of each side: on the cells'
// edges, far out, at infinity and at both zeros.
TEST(TriggerVolumesTest, ABoundsSpansTheCellsOfItsSides) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> cases = {0.0f,    -0.0f, 8.0f,  -8.0f, 7.9999995f, -7.9999995f, 1e-30f,
                              -1e-30f, 8e6f,  -8e6f, 1e9f,  -1e9f,      inf,         -inf};
  std::mt19937 random(17);
  for (int i = 0; i < 8000; ++i) {
    const float span = i % 3 == 0 ? 50.0f : i % 3 == 1 ? 5e3f : 1e8f;
    cases.push_back(std::uniform_real_distribution<float>(-span, span)(random));
    cases.push_back(8.0f * static_cast<float>(static_cast<int>(cases.back() / 8)));  // an edge
  }
  const auto pick = [&] { return cases[random() % cases.size()]; };
  for (int i = 0; i < 40000; ++i) {
    const rk::Bounds b{{pick(), pick(), pick()}, {pick(), pick(), pick()}};
    const rk::TriggerVolumes::Cells cells = rk::TriggerVolumes::cellsOf(b);
    using V = rk::TriggerVolumes;
    ASSERT_EQ(cells, (V::Cells{V::cellOf(b.min.x()), V::cellOf(b.min.z()), V::cellOf(b.max.x()),
                               V::cellOf(b.max.z())}))
        << b.min.x() << " " << b.min.z() << " " << b.max.x() << " " << b.max.z();
  }
}

// A box volume's bounds as worked out here are Bullet's own, to the bit, for boxes of any size
// and margin at any pose.
TEST(TriggerVolumesTest, ABoxsBoundsAreBulletsOwn) {
  std::mt19937 random(13);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  for (int i = 0; i < 20000; ++i) {
    const btVector3 half(in(0.01f, 10), in(0.01f, 10), in(0.01f, 10));
    btBoxShape box(half);
    box.setMargin(in(0, 0.04f));
    const btVector3 axis =
        i % 4 == 0 ? btVector3(0, 1, 0) : btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized();
    const btScalar angle = i % 8 == 1 ? 0 : in(-7, 7);  // some not turned at all
    const btTransform pose(btQuaternion(axis, angle), {in(-500, 500), in(-5, 5), in(-500, 500)});
    btVector3 min, max;
    box.getAabb(pose, min, max);
    const btScalar margin = box.getMargin();
    const rk::Bounds ours =
        rk::boxBounds(pose, box.getHalfExtentsWithoutMargin() + btVector3(margin, margin, margin));
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(std::memcmp(&ours.min[k], &min[k], sizeof(btScalar)), 0) << "case " << i;
      ASSERT_EQ(std::memcmp(&ours.max[k], &max[k], sizeof(btScalar)), 0) << "case " << i;
    }
  }
}

// The deepest point Bullet's box-box contact reports, if any.
struct Deepest : btDiscreteCollisionDetectorInterface::Result {
  int points = 0;
  btScalar distance = BT_LARGE_FLOAT;
  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3&, const btVector3&, btScalar d) override {
    ++points;
    distance = std::min(distance, d);
  }
};

TEST(TriggerVolumesTest, BoxesOverlapExactlyWhenBulletFindsThemPenetrating) {
  std::mt19937 random(11);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  int overlapping = 0;
  for (int i = 0; i < 20000; ++i) {
    // A rickshaw-sized box, upright or tumbling, near a volume turned about the vertical.
    const btVector3 half(in(0.3f, 1), in(0.3f, 1), in(0.5f, 1.5f));
    const btVector3 axis =
        i % 2 ? btVector3(0, 1, 0) : btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized();
    const btTransform pose(btQuaternion(axis, in(-3, 3)), {in(-3, 3), in(-3, 3), in(-3, 3)});
    const btVector3 volumeHalf(in(0.5f, 2), in(0.5f, 1.5f), in(1, 3));
    const btTransform volumePose(btQuaternion({0, 1, 0}, in(-3, 3)), {0, 0, 0});
    btBoxShape box(half), volume(volumeHalf);
    btBoxBoxDetector detector(&box, &volume);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = pose;
    input.m_transformB = volumePose;
    Deepest deepest;
    detector.getClosestPoints(input, deepest, nullptr);
    const bool bullet = deepest.points > 0 && deepest.distance <= 0;
    const bool ours = rk::boxesOverlap({pose, box.getHalfExtentsWithMargin()},
                                       {volumePose, volume.getHalfExtentsWithMargin()});
    ASSERT_EQ(ours, bullet) << "case " << i;
    overlapping += ours;
  }
  EXPECT_GT(overlapping, 2000) << "the cases cover both answers";
  EXPECT_LT(overlapping, 18000);
}

// Bounds grown, joined and met side by side against btVector3's own arithmetic and the plain
// comparisons, bit for bit: equal sides, signed zeros and NaN included, where a lane's pick
// matters.
TEST(TriggerVolumesTest, BoundsArithmeticIsBulletsOwnBitForBit) {
  std::mt19937 random(19);
  const float special[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           1e-40f};
  const auto value = [&] {
    const int pick = std::uniform_int_distribution<int>(0, 9)(random);
    if (pick < 7) return special[pick];
    return std::uniform_real_distribution<float>(-3, 3)(random);
  };
  const auto vector = [&] { return btVector3(value(), value(), value()); };
  const auto bits = [](const btVector3& v, int k) {
    std::uint32_t out;
    std::memcpy(&out, &v[k], sizeof out);
    return out;
  };
  for (int i = 0; i < 50000; ++i) {
    const Bounds a{vector(), vector()}, b{vector(), vector()};
    const btScalar by = i % 2 ? btScalar(0.1f) : value();
    Bounds joined = a;
    joined.include(b);
    btVector3 min = a.min, max = a.max;
    min.setMin(b.min);
    max.setMax(b.max);
    const Bounds grown = a.widened(by);
    const btVector3 slack(by, by, by);
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(bits(joined.min, k), bits(min, k)) << "case " << i;
      ASSERT_EQ(bits(joined.max, k), bits(max, k)) << "case " << i;
      ASSERT_EQ(bits(grown.min, k), bits(a.min - slack, k)) << "case " << i;
      ASSERT_EQ(bits(grown.max, k), bits(a.max + slack, k)) << "case " << i;
    }
    const bool plain = a.min.x() <= b.max.x() && a.max.x() >= b.min.x() && a.min.y() <= b.max.y() &&
                       a.max.y() >= b.min.y() && a.min.z() <= b.max.z() && a.max.z() >= b.min.z();
    ASSERT_EQ(a.overlaps(b), plain) << "case " << i;
  }
}

// The lanes of the SSE test against the plain one, over the cases where rounding decides: boxes
// touching face to face or edge to edge give or take a few units in the last place, boxes turned
// by a hair, flat boxes, boxes far from the origin.
TEST(TriggerVolumesTest, TheSseBoxTestAnswersAsThePlainOneEvenAtTouching) {
  std::mt19937 random(17);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  const auto nudged = [&](float x) {  // a few units in the last place either way
    const int steps = std::uniform_int_distribution<int>(-3, 3)(random);
    for (int k = 0; k < std::abs(steps); ++k)
      x = std::nextafter(
          x, steps > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max());
    return x;
  };
  const auto anyAxis = [&] { return btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized(); };
  const auto upright = [](float angle) { return btQuaternion(btVector3(0, 1, 0), angle); };
  struct Kind {
    const char* name;
    std::function<std::pair<rk::OrientedBox, rk::OrientedBox>()> make;
  };
  const std::vector<Kind> kinds = {
      {"anywhere, any turn",
       [&] {
         const btVector3 ha(in(0.01f, 5), in(0.01f, 5), in(0.01f, 5));
         const btVector3 hb(in(0.01f, 5), in(0.01f, 5), in(0.01f, 5));
         return std::pair{
             rk::OrientedBox{
                 btTransform(btQuaternion(anyAxis(), in(-7, 7)), {in(-6, 6), in(-6, 6), in(-6, 6)}),
                 ha},
             rk::OrientedBox{btTransform(btQuaternion(anyAxis(), in(-7, 7)), {0, 0, 0}), hb}};
       }},
      {"face to face",
       [&] {
         const btVector3 ha(in(0.1f, 3), in(0.1f, 3), in(0.1f, 3));
         const btVector3 hb(in(0.1f, 3), in(0.1f, 3), in(0.1f, 3));
         const btVector3 at(nudged(ha.x() + hb.x()), in(-0.5f, 0.5f), in(-0.5f, 0.5f));
         const btTransform pose(btQuaternion::getIdentity(), at);
         return std::pair{rk::OrientedBox{pose, ha},
                          rk::OrientedBox{btTransform::getIdentity(), hb}};
       }},
      {"face to face, turned by a hair",
       [&] {
         const btVector3 ha(in(0.1f, 3), in(0.1f, 3), in(0.1f, 3));
         const btVector3 hb(in(0.1f, 3), in(0.1f, 3), in(0.1f, 3));
         const btVector3 at(nudged(ha.z() + hb.z()), 0, nudged(in(-0.5f, 0.5f)));
         return std::pair{
             rk::OrientedBox{btTransform(btQuaternion(anyAxis(), in(-1e-5f, 1e-5f)), at), ha},
             rk::OrientedBox{btTransform(upright(in(-1e-6f, 1e-6f)), {0, 0, 0}), hb}};
       }},
      {"edge to edge",
       [&] {
         // A cube turned an eighth about the vertical meets the other's side with its edge.
         const btScalar side = in(0.2f, 2);
         const btVector3 hb(in(0.2f, 2), in(0.2f, 2), in(0.2f, 2));
         const btScalar reach = side * std::sqrt(btScalar(2));
         const btVector3 at(nudged(reach + hb.x()), in(-0.1f, 0.1f), 0);
         return std::pair{
             rk::OrientedBox{btTransform(upright(SIMD_PI / 4), at), {side, side, side}},
             rk::OrientedBox{btTransform::getIdentity(), hb}};
       }},
      {"edge across edge",
       [&] {
         // Two long bars crossed at right angles, one above the other, their edges meeting.
         const btScalar thick = in(0.05f, 0.5f);
         const btQuaternion onEdge(btVector3(1, 0, 0), SIMD_PI / 4);
         const btScalar reach = 2 * thick * std::sqrt(btScalar(2));
         // The edge pairs' reach is padded: the border lies a little past touching.
         const btVector3 at(0, nudged(reach + in(-1e-4f, 1e-4f)), in(-0.01f, 0.01f));
         return std::pair{rk::OrientedBox{btTransform(onEdge, at), {3, thick, thick}},
                          rk::OrientedBox{btTransform(upright(SIMD_PI / 2) * onEdge, {0, 0, 0}),
                                          {3, thick, thick}}};
       }},
      {"flat, far from the origin",
       [&] {
         const btVector3 far(in(-900, 900), in(-20, 20), in(-900, 900));
         const btVector3 ha(in(0.3f, 1), in(0.3f, 1), in(0.5f, 1.5f));
         const btVector3 hb(in(0.5f, 8), 0, in(0.5f, 8));  // no height at all
         return std::pair{
             rk::OrientedBox{btTransform(upright(in(-3, 3)),
                                         far + btVector3(in(-8, 8), nudged(ha.y()), in(-8, 8))),
                             ha},
             rk::OrientedBox{btTransform(upright(in(-3, 3)), far), hb}};
       }},
  };
  for (const Kind& kind : kinds) {
    int overlapping = 0;
    constexpr int kCases = 20000;
    for (int i = 0; i < kCases; ++i) {
      const auto [a, b] = kind.make();
      const bool plain = rk::boxesOverlapAxisByAxis(a, b);
      ASSERT_EQ(rk::boxesOverlap(a, b), plain) << kind.name << ", case " << i;
      ASSERT_EQ(rk::boxesOverlap(b, a), rk::boxesOverlapAxisByAxis(b, a))
          << kind.name << ", case " << i << " swapped";
      overlapping += plain;
    }
    EXPECT_GT(overlapping, 0) << kind.name << ": the cases cover both answers";
    EXPECT_LT(overlapping, kCases) << kind.name << ": the cases cover both answers";
  }
}

}  // namespace
}  // namespace rktest
