// World and local poses, Euler angles and look-at.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <utility>

#include "engine/MatrixProducts.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

constexpr float kEps = 1e-4f;

void expectNear(rk::Vec3 a, rk::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST(EulerTest, RoundTripsAndFollowsTheAxisConventions) {
  for (rk::Vec3 e : {rk::Vec3{0, 0, 0}, rk::Vec3{0, 90, 0}, rk::Vec3{30, 45, 10},
                     rk::Vec3{350, 200, 5}, rk::Vec3{10, 0, 270}})
    expectNear(rk::eulerFromQuat(rk::quatFromEuler(e)), e);
  // Positive yaw turns forward toward the right; positive pitch tips the nose down.
  expectNear(rk::quatFromEuler({0, 90, 0}) * rk::kForward, {1, 0, 0});
  expectNear(rk::quatFromEuler({90, 0, 0}) * rk::kForward, {0, -1, 0});
}

TEST(MathTest, MoveTowardsNeverPassesTheTarget) {
  EXPECT_FLOAT_EQ(rk::moveTowards(0.3f, 0.0f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(rk::moveTowards(1.0f, 0.0f, 0.25f), 0.75f);
  expectNear(rk::moveTowards(rk::Vec3{0, 0, 0}, rk::Vec3{3, 4, 0}, 2.5f), {1.5f, 2.0f, 0});
  expectNear(rk::moveTowards(rk::Vec3{0, 0, 0}, rk::Vec3{3, 4, 0}, 9.0f), {3, 4, 0});
  EXPECT_FLOAT_EQ(rk::lerp(0.0f, 10.0f, 2.0f), 10.0f);
}

class TransformTest : public EngineTest {
 protected:
  rk::Ref<rk::SceneObject> parent, child;
  void SetUp() override {
    startScene([&](rk::Engine& e) {
      parent = e.createObject("parent");
      child = e.createObject("child", parent.get());
    });
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({0, 0, 1});
  }
};

TEST_F(TransformTest, ChildWorldPoseComposesItsParents) {
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().forward(), {1, 0, 0});
  expectNear(child->transform().right(), {0, 0, -1});
  child->transform().setPosition({10, 4, 0});
  expectNear(child->transform().localPosition(), {0, 2, 0});
  child->transform().setEulerAngles({0, 0, 0});
  expectNear(child->transform().localEulerAngles(), {0, 270, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndBumpsTheVersion) {
  const auto before = child->transform().version();
  child->setParent(nullptr);
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().eulerAngles(), {0, 90, 0});
  EXPECT_GT(child->transform().version(), before);
}

TEST_F(TransformTest, MovingAParentChangesTheChildsVersion) {
  const auto before = child->transform().version();
  parent->transform().setPosition({0, 0, 0});
  EXPECT_GT(child->transform().version(), before);
}

// A child placed by world pose again and again while an ancestor moves, turns, grows or is
// swapped: each placement reads back, however recently the last one was.
TEST_F(TransformTest, PlacingByWorldPoseFollowsEveryChangeAbove) {
  auto& e = parent->engine();
  rk::SceneObject& top = e.createObject("top");
  parent->setParent(&top);
  rk::SceneObject& other = e.createObject("other");
  other.transform().setPosition({-3, 1, 2});
  other.transform().setEulerAngles({0, 45, 0});
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the parent moves",
       [&] {
         parent->transform().setPosition({4, 0, -1});
       }},
      {"the parent turns",
       [&] {
         parent->transform().setLocalEulerAngles({10, 200, 0});
       }},
      {"the parent grows",
       [&] {
         parent->transform().setLocalScale({1, 3, 1});
       }},
      {"the top turns",
       [&] {
         top.transform().setLocalEulerAngles({0, 0, 30});
       }},
      {"the child moves to another parent", [&] { child->setParent(&other); }},
  };
  const rk::Vec3 where{5, 6, 7};
  const rk::Quat facing = rk::quatFromEuler({0, 60, 0});
  auto& t = child->transform();
  for (const auto& [what, change] : changes) {
    t.setPosition({0, 0, 0});  // a placement just before the change
    t.setRotation({1, 0, 0, 0});
    change();
    t.setPosition(where);
    t.setRotation(facing);
    SCOPED_TRACE(what);
    expectNear(t.position(), where);
    expectNear(t.forward(), facing * rk::kForward);
    expectNear(t.up(), facing * rk::kWorldUp);
  }
}

// The world pose worked out from scratch, with the operations the transform uses, in its order.
struct Fresh {
  rk::Mat4 matrix;
  rk::Quat rotation;
};
Fresh freshWorld(const rk::SceneObject& o) {
  const auto& t = o.transform();
  const rk::Mat4 local = glm::translate(rk::Mat4(1.0f), t.localPosition()) *
                         glm::mat4_cast(t.localRotation()) *
                         glm::scale(rk::Mat4(1.0f), t.localScale());
  auto p = o.parent();
  if (!p) return {local, t.localRotation()};
  const Fresh above = freshWorld(*p);
  return {above.matrix * local, glm::normalize(above.rotation * t.localRotation())};
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Moves, turns, growth and reparenting at random depths of a few chains, read back in random
// order: every world pose a transform hands out is the one worked out from scratch, to the bit,
// however the caches along the chain were left by the reads before.
TEST_F(TransformTest, WorldPosesMatchTheirFromScratchValuesToTheBit) {
  auto& e = parent->engine();
  std::vector<rk::SceneObject*> all{parent.get(), child.get()};
  for (int i = 0; i < 10; ++i)
    all.push_back(&e.createObject("o", i % 3 ? all[static_cast<std::size_t>(i)] : nullptr));
  std::mt19937 rng(7);
  auto pick = [&] {
    return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)];
  };
  auto num = [&] { return std::uniform_real_distribution<float>(-5, 5)(rng); };
  for (int step = 0; step < 3000; ++step) {
    rk::SceneObject& o = *pick();
    auto& t = o.transform();
    const auto version = t.version();
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
      case 0:
        t.setLocalPosition({num(), num(), num()});
        break;
      case 1:
        t.setLocalEulerAngles({num() * 30, num() * 30, num() * 30});
        break;
      case 2:
        t.setLocalScale({1 + num() / 10, 1 + num() / 10, 1 + num() / 10});
        break;
      case 3:
        t.setPosition({num(), num(), num()});
        break;
      case 4:
        t.setRotation(rk::quatFromEuler({num() * 30, num() * 30, 0}));
        break;
      case 5:
        t.rotateLocal(rk::kRight, num());
        break;
      case 6:
        o.setParent(step % 4 ? pick() : nullptr, step % 2 == 0);
        break;  // may refuse
      default:
        break;  // a read only
    }
    EXPECT_GE(t.version(), version);
    rk::SceneObject& read = *pick();
    const Fresh want = freshWorld(read);
    const auto& r = read.transform();
    ASSERT_TRUE(sameBits(r.localToWorld(), want.matrix)) << "step " << step;
    ASSERT_TRUE(sameBits(r.rotation(), want.rotation)) << "step " << step;
    const rk::Vec3 position =
        read.parent()
            ? rk::Vec3(freshWorld(*read.parent()).matrix * rk::Vec4(r.localPosition(), 1.0f))
            : r.localPosition();
    ASSERT_TRUE(sameBits(r.position(), position)) << "step " << step;
    ASSERT_TRUE(sameBits(r.worldToLocal(), glm::inverse(want.matrix))) << "step " << step;
  }
}

// The transform's matrix products against glm's own, on entries of every kind: ordinary values,
// exact zeros of both signs (whose signs the sums must keep), ones, values far apart in size,
// subnormals, infinities and NaNs.
// The same bits in every float, or a NaN in both (which of two NaNs an operation hands on may
// depend on how the compiler ordered its operands).
template <class T>
bool sameFloats(const T& a, const T& b) {
  constexpr std::size_t n = sizeof(T) / sizeof(float);
  float x[n], y[n];
  std::memcpy(x, &a, sizeof a);
  std::memcpy(y, &b, sizeof b);
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::isnan(x[i]) && std::isnan(y[i])) && !sameBits(x[i], y[i])) return false;
  return true;
}

// The kinds of entries, each with the values drawn most of the time (none: any in [-50, 50]).
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const std::pair<const char*, std::vector<float>> kKinds[] = {
    {"ordinary", {}},
    {"signed zeros and ones", {0.0f, -0.0f, 1.0f, -1.0f}},
    {"far apart", {1e30f, -1e-30f, 3e7f, -2.5e-8f, 1.0f}},
    {"subnormals", {1e-40f, -1e-42f, 0.0f, -0.0f}},
    {"not finite", {kInf, -kInf, kNaN, 0.0f, -0.0f, 2.0f}},
};

TEST(MatrixProductsTest, MatchTheLibraryToTheBit) {
  std::mt19937 rng(11);
  for (const auto& [what, specials] : kKinds) {
    auto num = [&, &specials = specials] {
      if (!specials.empty() && rng() % 3 != 0) return specials[rng() % specials.size()];
      return std::uniform_real_distribution<float>(-50, 50)(rng);
    };
    auto vec = [&] { return rk::Vec3(num(), num(), num()); };
    for (int i = 0; i < 4000; ++i) {
      rk::Mat4 a, b;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
          a[c][r] = num();
          b[c][r] = num();
        }
      const rk::Vec3 t = vec(), p = vec(), s = vec();
      const rk::Quat q(num(), num(), num(), num());
      SCOPED_TRACE(testing::Message() << what << ", case " << i);
      ASSERT_TRUE(sameFloats(rk::matrix::product(a, b), a * b));
      ASSERT_TRUE(sameFloats(rk::matrix::point(a, p), rk::Vec3(a * rk::Vec4(p, 1.0f))));
      ASSERT_TRUE(sameFloats(
          rk::matrix::compose(t, q, s),
          glm::translate(rk::Mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(rk::Mat4(1.0f), s)));
    }
  }
}

// A composition worked out again for a new translation alone is glm's to the bit, whatever the
// kind of values and however the translation's parts change sign, reach zero or stop being finite;
// while they keep their signs (and the turn and the scale stay), only the last column is new.
TEST(MatrixProductsTest, ARecompositionForAMoveAloneMatchesTheLibraryToTheBit) {
  const auto library = [](rk::Vec3 t, rk::Quat q, rk::Vec3 s) {
    return glm::translate(rk::Mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(rk::Mat4(1.0f), s);
  };
  std::mt19937 rng(13);
  for (const auto& [what, specials] : kKinds) {
    auto num = [&, &specials = specials] {
      if (!specials.empty() && rng() % 3 != 0) return specials[rng() % specials.size()];
      return std::uniform_real_distribution<float>(-50, 50)(rng);
    };
    for (int i = 0; i < 400; ++i) {
      rk::Quat q(num(), num(), num(), num());
      rk::Vec3 s(num(), num(), num()), t(num(), num(), num());
      rk::matrix::Recompose kept;
      rk::Mat4 last = kept.full(t, q, s);
      for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE(testing::Message() << what << ", case " << i << ", step " << step);
        // Mostly a small move, at times a part crosses or reaches zero or jumps, rarely a turn.
        const int part = static_cast<int>(rng() % 3);
        switch (rng() % 8) {
          case 0:
            t[part] = -t[part];
            break;
          case 1:
            t[part] = num();
            break;
          case 2:
            q[part] = num();
            break;
          default:
            t[part] += 0.25f;
        }
        rk::Vec4 column(0.0f);
        const bool moved = kept.moved(t, q, s, column);
        const rk::Mat4 want = library(t, q, s);
        if (moved) {
          ASSERT_TRUE(sameFloats(last[0], want[0]) && sameFloats(last[1], want[1]) &&
                      sameFloats(last[2], want[2]));
          ASSERT_TRUE(sameFloats(column, want[3]));
          last[3] = column;
        } else {
          last = kept.full(t, q, s);
          ASSERT_TRUE(sameFloats(last, want));
        }
      }
    }
  }
  // An ordinary walk straight ahead is a move alone, step after step.
  rk::matrix::Recompose kept;
  const rk::Quat q = rk::quatFromEuler({0, 30, 0});
  kept.full({1, 0, 2}, q, {1, 1, 1});
  rk::Vec4 column(0.0f);
  for (float z = 2.25f; z < 10; z += 0.25f)
    EXPECT_TRUE(kept.moved({1, 0, z}, q, {1, 1, 1}, column));
}

// An object carried by a parent that walks without turning (a volume ahead of a walker) reads the
// world pose worked out from scratch, to the bit, whatever happens between the steps.
TEST_F(TransformTest, AChildOfAParentWalkingStraightReadsItsPoseToTheBit) {
  auto& e = parent->engine();
  rk::SceneObject& top = e.createObject("top");
  rk::SceneObject& other = e.createObject("other");
  parent->setParent(&top);
  auto& walker = parent->transform();
  const std::pair<const char*, std::function<void(int)>> between[] = {
      {"nothing", [](int) {}},
      {"the walker crosses zero", [&](int) { walker.setLocalPosition(-walker.localPosition()); }},
      {"the walker turns",
       [&](int step) {
         walker.setLocalEulerAngles({0, 10.0f * step, 0});
       }},
      {"the walker grows",
       [&](int step) {
         walker.setLocalScale({1, 1 + step % 2, 1});
       }},
      {"the top moves",
       [&](int step) {
         top.transform().setLocalPosition({0, 0, 1.0f * step});
       }},
      {"the walker changes parent",
       [&](int step) { parent->setParent(step % 2 ? &other : &top, false); }},
  };
  for (const auto& [what, change] : between) {
    walker.setLocalPosition({-0.5f, 0, 3});
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(testing::Message() << what << ", step " << step);
      walker.setLocalPosition(walker.localPosition() + rk::Vec3(0.25f, 0, 0.5f));
      if (step % 3 == 2) change(step);
      const auto& t = child->transform();
      ASSERT_TRUE(sameBits(
          t.position(), rk::Vec3(freshWorld(*parent).matrix * rk::Vec4(t.localPosition(), 1.0f))));
      ASSERT_TRUE(sameBits(t.localToWorld(), freshWorld(*child).matrix));
    }
  }
}

// A turn is normalised as glm does it, to the bit, whether or not the product was already of
// length 1: wheels spun step after step at many speeds about each axis, and rotations of every
// size set directly (zero, tiny, near unit, large).
TEST_F(TransformTest, TurnsNormaliseToTheLibrarysBits) {
  auto& t = parent->transform();
  for (rk::Vec3 axis : {rk::kRight, rk::kWorldUp, rk::kForward, rk::Vec3{1, 2, 3}})
    for (float degrees : {0.0f, -0.0f, 0.02f, 1.5f, 7.2f, -6.0f, 14.4f, 90.0f, 179.9f}) {
      t.setLocalRotation(rk::Quat(1, 0, 0, 0));
      const rk::Quat turn = rk::turnAbout(axis, degrees);
      rk::Quat want = t.localRotation();
      for (int step = 0; step < 500; ++step) {
        want = glm::normalize(want * turn);
        t.rotateLocal(turn);
        ASSERT_TRUE(sameBits(t.localRotation(), want)) << degrees << " degrees, step " << step;
      }
    }
  std::mt19937 rng(21);
  for (int i = 0; i < 20000; ++i) {
    const float scale = std::ldexp(1.0f, std::uniform_int_distribution<int>(-70, 70)(rng) / 10);
    auto part = [&] { return std::uniform_real_distribution<float>(-1, 1)(rng) * scale; };
    const rk::Quat q = i == 0 ? rk::Quat(0, 0, 0, 0) : rk::Quat(part(), part(), part(), part());
    t.setLocalRotation(q);
    ASSERT_TRUE(sameBits(t.localRotation(), glm::normalize(q))) << "case " << i;
  }
}

// A rotation handed over with its normalised form worked out beforehand leaves the transform as
// handing over the rotation alone would: the same bits now, and the same after the same rotation
// is handed over again (which skips the normalising).
TEST_F(TransformTest, ARotationGivenWithItsNormalisedFormActsAsTheRotationAlone) {
  auto& plain = parent->transform();
  auto& given = child->transform();
  std::mt19937 rng(5);
  auto part = [&] { return std::uniform_real_distribution<float>(-2, 2)(rng); };
  for (int i = 0; i < 2000; ++i) {
    const rk::Quat q = i == 0 ? rk::Quat(0, 0, 0, 0) : rk::Quat(part(), part(), part(), part());
    for (int again = 0; again < 2; ++again) {
      const auto version = given.version();
      plain.setLocalRotation(q);
      given.setLocalRotation(q, rk::Transform::unitOf(q));
      ASSERT_TRUE(sameBits(given.localRotation(), plain.localRotation())) << "case " << i;
      ASSERT_GT(given.version(), version) << "case " << i;
    }
  }
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithTheGivenUp) {
  auto& t = parent->transform();
  t.lookAt({10, 0, -5});
  expectNear(t.forward(), {0, 0, -1});
  expectNear(t.up(), {0, 1, 0});
  t.lookAt({10, 10, 0});  // straight up: still a valid rotation
  expectNear(t.forward(), {0, 1, 0});
}

}  // namespace
}  // namespace rktest
