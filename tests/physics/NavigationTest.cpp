// Walking figures on the navigation mesh and waypoint movers.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/nav/Lanes.h"
#include "engine/nav/ParentFrame.h"
#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;
using Status = rk::NavAgent::PathStatus;

class NavigationTest : public PhysicsTest {
 protected:
  rk::NavAgent* agent = nullptr;

  // A 20 m square yard (top at height 0) and, 10 m beyond its edge, a separate 6 m platform.
  void buildYard() {
    startScene([&](rk::Engine& e) {
      addBox(place(e, "yard", {0, -0.5f, 0}), {20, 1, 20});
      addBox(place(e, "island", {26, -0.5f, 0}), {6, 1, 6});
      agent = &place(e, "walker", {-8, 0, -8}).addComponent<rk::NavAgent>();
      agent->speed = 3;
    });
  }
  bool arrive(double limit = 20) {
    return world.runner.runUntil(
        [&] {
          return agent->pathStatus() == Status::Complete && agent->remainingDistance() <= 0.1f;
        },
        limit);
  }
};

TEST_F(NavigationTest, AnAgentReachesAReachableDestination) {
  buildYard();
  agent->setDestination({7, 0, 6});
  EXPECT_NEAR(agent->remainingDistance(), distance(Vec3(-8, 0, -8), Vec3(7, 0, 6)), 0.01f);
  seconds(0.04);
  EXPECT_EQ(agent->pathStatus(), Status::Complete);
  const float planned = agent->remainingDistance();
  EXPECT_GT(planned, 15);
  ASSERT_TRUE(arrive());
  const Vec3 p = agent->transform().position();
  EXPECT_NEAR(p.x, 7, 0.2f);
  EXPECT_NEAR(p.z, 6, 0.2f);
  EXPECT_NEAR(p.y, 0, 0.3f);
}

// Meshes are reused between loads of the same ground; ground that differs gets its own mesh.
TEST_F(NavigationTest, ALaterSceneWithOtherGroundIsNotGivenAnEarlierMesh) {
  buildYard();
  agent->setDestination({26, 0, 0});
  seconds(0.04);
  EXPECT_EQ(agent->pathStatus(), Status::Partial);
  world.engine.scenes().add("bridged", [&](rk::Engine& e) {
    addBox(place(e, "yard", {0, -0.5f, 0}), {20, 1, 20});
    addBox(place(e, "island", {26, -0.5f, 0}), {6, 1, 6});
    addBox(place(e, "bridge", {16.5f, -0.5f, 0}), {14, 1, 3});
    agent = &place(e, "walker", {-8, 0, -8}).addComponent<rk::NavAgent>();
  });
  world.engine.loadScene("bridged");
  seconds(0.04);
  agent->setDestination({26, 0, 0});
  seconds(0.04);
  EXPECT_EQ(agent->pathStatus(), Status::Complete);
}

TEST_F(NavigationTest, AStoppedAgentPlansButStaysUntilResumed) {
  buildYard();
  agent->isStopped = true;
  agent->setDestination({7, 0, 6});
  seconds(1);
  EXPECT_EQ(agent->pathStatus(), Status::Complete);
  EXPECT_GT(agent->remainingDistance(), 15);
  EXPECT_NEAR(agent->transform().position().x, -8, 0.3f);
  agent->isStopped = false;
  EXPECT_TRUE(arrive());
}

TEST_F(NavigationTest, AnUnreachableDestinationGivesAPartialPathToTheNearestEdge) {
  buildYard();
  agent->setDestination({26, 0, 0});  // on the island
  seconds(0.04);
  EXPECT_EQ(agent->pathStatus(), Status::Partial);
  world.runner.runUntil([&] { return agent->remainingDistance() <= 0.01f; }, 20);
  EXPECT_EQ(agent->pathStatus(), Status::Partial);
  EXPECT_LT(agent->transform().position().x, 10.01f);  // at the yard's edge, not across
  EXPECT_GT(agent->transform().position().x, 8);
}

TEST_F(NavigationTest, WithoutAnythingToWalkOnThePathIsInvalid) {
  startScene([&](rk::Engine& e) {
    agent = &place(e, "walker", {0, 0, 0}).addComponent<rk::NavAgent>();
  });
  agent->setDestination({5, 0, 0});
  seconds(0.1);
  EXPECT_EQ(agent->pathStatus(), Status::Invalid);
  EXPECT_EQ(agent->transform().position(), Vec3(0, 0, 0));
}

class PathMoverTest : public PhysicsTest {
 protected:
  rk::PathMover* mover = nullptr;
  void buildLoop() {
    startScene([&](rk::Engine& e) {
      mover = &place(e, "car", {0, 0, 0}).addComponent<rk::PathMover>();
      mover->waypoints = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
      mover->speed = 5;
    });
  }
  Vec3 at() const { return mover->transform().position(); }
};

TEST_F(PathMoverTest, ItGoesRoundTheLoopAtItsSpeedFacingTheWay) {
  buildLoop();
  seconds(1);
  EXPECT_NEAR(at().x, 5, 1e-3f);
  EXPECT_NEAR(mover->transform().forward().x, 1, 1e-3f);
  seconds(8);  // the 40 m loop takes 8 s at 5 m/s: back round to the same place
  EXPECT_NEAR(at().x, 5, 1e-3f);
  EXPECT_NEAR(at().z, 0, 1e-3f);
}

// The facing is worked out afresh at each corner and when the parent it moves under turns.
TEST_F(PathMoverTest, ItFacesTheWaypointAheadOnEveryLegWhateverItsParentDoes) {
  rk::SceneObject* street = nullptr;
  startScene([&](rk::Engine& e) {
    street = &place(e, "street", {0, 0, 0});
    mover = &e.createObject("car", street).addComponent<rk::PathMover>();
    mover->waypoints = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
    mover->speed = 5;
  });
  struct Case {
    double run;
    float streetYaw;  // set before the run
    Vec3 ahead;       // the waypoint it heads for after the run
  };
  const Case cases[] = {
      {1, 0, {10, 0, 0}},      // the first leg
      {2, 0, {10, 0, 10}},     // round the first corner
      {0.1, 90, {10, 0, 10}},  // the street turns: the car is carried off its line
      {5, 90, {0, 0, 10}},     // back to its waypoints and round the next corner
  };
  for (const Case& c : cases) {
    street->transform().setEulerAngles({0, c.streetYaw, 0});
    seconds(c.run);
    Vec3 toAhead = c.ahead - at();
    toAhead.y = 0;
    const Vec3 expected = glm::normalize(toAhead), forward = mover->transform().forward();
    EXPECT_NEAR(forward.x, expected.x, 1e-3f) << "after " << c.run << " s";
    EXPECT_NEAR(forward.z, expected.z, 1e-3f) << "after " << c.run << " s";
  }
}

// A figure keeps the rotation it last faced while nothing else turns it; one turned by someone
// else between steps faces its way again at the next step, to the bit.
TEST_F(PathMoverTest, TurnedByHandMidLegItFacesItsWayAgainAtTheNextStep) {
  buildLoop();
  seconds(1);
  const rk::Quat facing = mover->transform().rotation();
  const rk::Quat turns[] = {rk::turnAbout(rk::kWorldUp, 90), rk::turnAbout(rk::kRight, 30)};
  for (const rk::Quat& turn : turns) {
    mover->transform().setRotation(turn);
    seconds(0.02);
    const rk::Quat now = mover->transform().rotation();
    EXPECT_EQ(std::memcmp(&now, &facing, sizeof now), 0) << "after the turn";
    seconds(0.1);  // untouched steps keep it
    const rk::Quat kept = mover->transform().rotation();
    EXPECT_EQ(std::memcmp(&kept, &facing, sizeof kept), 0) << "kept";
  }
}

// Under parents that stay put the mover keeps their matrices between steps, and where it stands.
// Whatever the street does between steps (moved, turned, grown, or still for a while), the mover
// stands exactly where the transform's own reads and placings put a figure walking the same
// waypoints beside it: under a street at the origin too, unturned, where the waypoints' and the
// start's zero coordinates (of either sign) meet the matrices' zeros.
TEST(PathMoverUnderAStreet, ItStandsWhereTheTransformPutsItToTheBit) {
  struct Case {
    const char* name;
    Vec3 street;
    bool streetMoves;
    bool faceTravel;
    std::vector<Vec3> waypoints;
  };
  const std::vector<Vec3> loop = {{10, 0, 0}, {10, -0.0f, 10}, {0, 0, 10}, {-0.0f, 0, 0}};
  const Case cases[] = {
      {"a street that moves now and then", {3.25f, 0, -2.5f}, true, false, loop},
      {"a street at the origin, still", {0, 0, 0}, false, false, loop},
      {"a street at the origin, still, the car turning", {0, 0, 0}, false, true, loop},
      {"a street at the origin that moves and comes back", {0, 0, 0}, true, true, loop},
      {"a street at the origin, the car held on its one waypoint",
       {0, 0, 0},
       false,
       true,
       {{-0.0f, -0.0f, 5}}},
  };
  for (const Case& c : cases) {
    World world;
    rk::SceneObject *street = nullptr, *beside = nullptr;
    rk::PathMover* mover = nullptr;
    world.start([&](rk::Engine& e) {
      street = &place(e, "street", c.street);
      auto& car = e.createObject("car", street);
      car.transform().setLocalPosition({0.5f, -0.0f, 0.25f});
      mover = &car.addComponent<rk::PathMover>();
      mover->waypoints = c.waypoints;
      mover->speed = 5;
      mover->faceTravel = c.faceTravel;
      beside = &e.createObject("beside", street);
      beside->transform().setLocalPosition(car.transform().localPosition());
    });
    std::size_t next = 0;
    for (int step = 0; step < 400; ++step) {
      rk::Transform& s = street->transform();
      if (c.streetMoves) {
        if (step % 37 == 5) s.setEulerAngles({0, 1.5f * static_cast<float>(step), 0});
        if (step % 53 == 7) s.setPosition({-1.75f * static_cast<float>(step % 5), 0.125f, 4});
        if (step % 71 == 11) s.setLocalScale(Vec3(step % 2 ? 1.5f : 1.0f));
        if (step % 97 == 13) {  // back to the identity
          s.setEulerAngles({0, 0, 0});
          s.setPosition(c.street);
          s.setLocalScale(Vec3(1));
        }
      }
      // The figure beside walks as the mover did before it kept the matrices.
      rk::Transform& b = beside->transform();
      Vec3 at = b.position();
      float left = mover->speed * world.engine.time().fixedDeltaTime();
      for (std::size_t guard = 0; guard <= mover->waypoints.size() && left > 0; ++guard) {
        const Vec3 target = mover->waypoints[next];
        const float d = distance(at, target);
        if (d <= left) {
          at = target;
          left -= d;
          next = (next + 1) % mover->waypoints.size();
        } else {
          at += (target - at) * (left / d);
          left = 0;
        }
      }
      b.setPosition(at);
      world.runner.frame();
      const Vec3 got = mover->transform().localPosition(), want = b.localPosition();
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << c.name << ", step " << step;
    }
  }
}

// A point carried through a parent frame comes out with the very bits of the library's product,
// through plain matrices (the identity, and its inverse with its negative zeros) and others alike,
// for coordinates of every kind: zeros of both signs, the smallest, huge, infinite, not a number.
TEST(ParentFrame, CarriesPointsAsTheMatrixProductDoes) {
  using rk::Mat4;
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,    -0.0f, 1.0f,   -1.0f, 0.15f, -163.0f,       1e-42f,
                          -1e-42f, 3e38f, -3e38f, inf,   -inf,  std::nanf(""), 12.345f};
  Mat4 signedZeros(1.0f);  // plain, with a negative zero in every row and in the translation
  signedZeros[1][0] = signedZeros[2][1] = signedZeros[0][2] = signedZeros[3][1] = -0.0f;
  const Mat4 matrices[] = {
      Mat4(1.0f),
      glm::inverse(Mat4(1.0f)),
      signedZeros,
      glm::translate(Mat4(1.0f), Vec3(3.25f, 0, -2.5f)),
      glm::mat4_cast(rk::turnAbout(rk::kWorldUp, 30)),
      glm::scale(Mat4(1.0f), Vec3(1.5f)),
  };
  for (std::size_t k = 0; k < std::size(matrices); ++k) {
    const Mat4& m = matrices[k];
    const rk::ParentFrame::Shortcut shortcut(m);
    EXPECT_EQ(shortcut.passes({1, 2, 3}), k < 3) << "matrix " << k;  // only plain ones pass
    for (float x : values)
      for (float y : values)
        for (float z : values) {
          const Vec3 p(x, y, z);
          const Vec3 want(m * rk::Vec4(p, 1.0f));
          const Vec3 got = rk::ParentFrame::carry(m, shortcut, p);
          ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
              << "matrix " << k << ", point " << x << " " << y << " " << z;
        }
  }
  // A point the frame keeps, plus positive zeros, is placed by itself and read back as itself.
  rk::ParentFrame frame;
  frame.set(Mat4(1.0f), glm::inverse(Mat4(1.0f)));
  int kept = 0;
  for (float x : values)
    for (float y : values)
      for (float z : values) {
        const Vec3 p(x, y, z), placed = p + Vec3(0.0f);
        if (!frame.keeps(p)) continue;
        ++kept;
        const Vec3 local(glm::inverse(Mat4(1.0f)) * rk::Vec4(p, 1.0f));
        const Vec3 back(Mat4(1.0f) * rk::Vec4(local, 1.0f));
        ASSERT_EQ(std::memcmp(&local, &placed, sizeof p), 0) << x << " " << y << " " << z;
        ASSERT_EQ(std::memcmp(&back, &placed, sizeof p), 0) << x << " " << y << " " << z;
      }
  EXPECT_GT(kept, 0);
}

// The movers' arithmetic in lanes gives glm's very bits: differences, lengths, a step towards a
// point, and a heading across the ground normalised, for coordinates of every kind. (Which of two
// NaNs an operation passes on is the compiler's choice of operand order, in glm's code too: a NaN
// matches any NaN.)
TEST(Lanes, WorkOutWhatGlmWorksOutToTheBit) {
  namespace lanes = rk::lanes;
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,  -0.0f,  1.0f, -1.0f, 0.15f,         -163.0f, 1e-42f,     3.3e-20f,
                          3e18f, -3e38f, inf,  -inf,  std::nanf(""), 12.345f, -7.0000005f};
  const auto sameFloat = [](float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  };
  const auto same = [&](Vec3 a, Vec3 b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z);
  };
  std::vector<Vec3> points;
  for (float x : values)
    for (float y : values)
      for (float z : values) points.emplace_back(x, y, z);
  const Vec3 targets[] = {{0, 0, 0}, {4.5f, 0.25f, -3}, {-1e-3f, 2, 1e4f}, {inf, 0, 1}};
  for (const Vec3 p : points) {
    const lanes::F4 at = lanes::load(p);
    ASSERT_TRUE(same(lanes::vec3(at), p));
    ASSERT_TRUE(sameFloat(lanes::length(at), glm::length(p))) << p.x << " " << p.y << " " << p.z;
    for (const Vec3 target : targets) {
      const lanes::F4 toward = lanes::load(target) - at;
      ASSERT_TRUE(same(lanes::vec3(toward), target - p));
      const float left = 0.1f, d = lanes::length(toward);
      ASSERT_TRUE(same(lanes::vec3(at + toward * (left / d)), p + (target - p) * (left / d)))
          << p.x << " " << p.y << " " << p.z << " to " << target.x;
      Vec3 ground = target - p;
      ground.y = 0;
      const lanes::F4 flat = lanes::flat(toward);
      ASSERT_TRUE(same(lanes::vec3(flat), ground));
      const float length = glm::length(ground);
      ASSERT_TRUE(sameFloat(lanes::length(flat), length));
      if (length > 1e-4f) {  // what a mover turns to
        ASSERT_TRUE(same(lanes::vec3(flat * (1.0f / length)), glm::normalize(ground)))
            << p.x << " " << p.y << " " << p.z;
      }
      ASSERT_EQ(lanes::sameBits(at, lanes::load(target)), std::memcmp(&p, &target, sizeof p) == 0);
    }
  }
}

TEST_F(PathMoverTest, APausedMoverStaysPutUntilResumed) {
  buildLoop();
  seconds(1);
  mover->pause();
  const Vec3 held = at();
  seconds(3);
  EXPECT_EQ(at(), held);
  mover->resume();
  seconds(1);
  EXPECT_NEAR(distance(held, at()), 5, 1e-3f);
}

TEST_F(PathMoverTest, ASwitchedOffMoverStaysPut) {
  buildLoop();
  seconds(1);
  mover->switchOff();
  const Vec3 held = at();
  seconds(2);
  EXPECT_EQ(at(), held);
}

TEST_F(PathMoverTest, WaypointsThatAllCoincideDoNotHangIt) {
  buildLoop();
  mover->waypoints = {{3, 0, 0}, {3, 0, 0}, {3, 0, 0}};
  seconds(2);
  EXPECT_EQ(at(), Vec3(3, 0, 0));
}

TEST_F(PathMoverTest, ANegativeSpeedIsReportedByName) {
  buildLoop();
  mover->speed = -2;
  seconds(0.5);
  EXPECT_EQ(at(), Vec3(0, 0, 0));
  EXPECT_TRUE(engine.log().contains("PathMover on 'car' has speed -2 m/s"));
}

}  // namespace
}  // namespace rktest
