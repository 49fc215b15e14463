// The rickshaw's handling, the parking freeze, the computer driver and the follow camera.
#include <cmath>
#include <tuple>

#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

class VehicleTest : public PhysicsTest {
 protected:
  // Set while the scene is being built and null before that. The test only borrows it and must not
  // delete it.
  rk::VehicleController* car = nullptr;

  // `more` runs in the same scene build, after the ground and the car exist, so whatever it adds
  // is there for the settling second too.
  void buildFlat(std::function<void(rk::Engine&)> more = {}) {
    startScene([&](rk::Engine& e) {
      addGround(e);
      car = &addRickshaw(e, {0, 0.3f, 0});
      if (more) more(e);
    });
    seconds(1);  // settle on the springs
  }
  Vec3 at() const { return car->transform().position(); }
  // Leaves the throttle fully open on return, and several tests rely on that. The ASSERT leaves
  // only this helper: when the speed is not reached, the calling test records the failure and
  // carries on.
  void driveTo(float kmh) {
    car->controls.throttle = 1;
    ASSERT_TRUE(world.runner.runUntil([&] { return car->speed() >= kmh; }, 20)) << car->speed();
  }
};

TEST_F(VehicleTest, WithTheEngineOffFullThrottleDoesNotMoveIt) {
  buildFlat();
  car->engineRunning = false;
  car->controls.throttle = 1;
  const Vec3 start = at();
  seconds(3);
  EXPECT_LT(std::abs(car->speed()), 0.5f);
  EXPECT_LT(distance(start, at()), 0.2f);
  // The throttle has stayed open all along, so only the engine switch differs between the halves.
  // This second half proves that the car could have moved in the first.
  car->engineRunning = true;
  seconds(3);
  EXPECT_GT(car->speed(), 20);
}

TEST_F(VehicleTest, TheEngineGoingOffWhileDrivingNeverSpeedsItUp) {
  buildFlat();
  driveTo(30);
  // The throttle is still fully open from driveTo, so it is the engine switch alone that has to
  // cut the drive.
  car->engineRunning = false;
  float last = car->speed();
  for (int i = 0; i < 100; ++i) {
    world.runner.frame();
    // Each frame is held against the one before, with 0.05 of slack for jitter. A comparison with
    // the starting speed alone would miss a surge after some slowing down.
    ASSERT_LE(car->speed(), last + 0.05f) << "step " << i;
    last = car->speed();
  }
}

TEST_F(VehicleTest, TheHandbrakeBringsItToAStandstillAndHoldsIt) {
  buildFlat();
  driveTo(40);
  // Replaces all the controls at once, which also closes the throttle driveTo left open.
  car->controls = {.throttle = 0, .steering = 0, .handbrake = 1};
  seconds(4);
  EXPECT_LT(std::abs(car->speed()), 0.1f);
  // The speed check allows a slow creep; comparing positions two seconds apart catches it.
  const Vec3 stopped = at();
  seconds(2);
  EXPECT_LT(distance(stopped, at()), 0.01f);
}

TEST_F(VehicleTest, FullThrottleLevelsOffAtTheTopSpeed) {
  buildFlat();
  car->controls.throttle = 1;
  seconds(12);
  EXPECT_NEAR(car->speed(), car->maxSpeed, 2.0f);
}

TEST_F(VehicleTest, FullLockAtTopSpeedTurnsWithoutTippingOver) {
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    // A fresh world for each direction, so the second run starts upright and at rest instead of
    // from wherever the first one ended.
    World w;
    rk::VehicleController* v = nullptr;
    w.start([&](rk::Engine& e) {
      addGround(e);
      v = &addRickshaw(e, {0, 0.3f, 0});
    });
    v->controls.throttle = 1;
    w.seconds(12);
    v->controls.steering = steer;
    float lowestUp = 1, turned = 0;  // degrees of heading change, positive to the right
    for (int i = 0; i < 300; ++i) {
      const Vec3 before = v->transform().forward();
      w.runner.frame();
      const Vec3 after = v->transform().forward();
      // The y of the cross product is the sine of the heading change in one frame: from +z towards
      // +x it is positive. Adding up frames lets the total pass 180, where a single arcsine stops
      // at 90. The clamp keeps a rounding error just past 1 from giving NaN.
      turned += glm::degrees(std::asin(std::clamp(glm::cross(before, after).y, -1.0f, 1.0f)));
      lowestUp = std::min(lowestUp, v->transform().up().y);
    }
    EXPECT_GT(lowestUp, 0.9f);  // never leans more than about 25°
    EXPECT_GT(v->speed(), 20);
    // Multiplying by the steering sign lets one bound serve both ways: at -1 a turn of -200
    // degrees becomes 200. More than half a circle is asked for.
    EXPECT_GT(turned * steer, 180);  // and it did go round
  }
}

TEST_F(VehicleTest, PositiveSteeringTurnsRight) {
  buildFlat();
  car->controls = {.throttle = 0.5f, .steering = 1, .handbrake = 0};
  seconds(2);
  // The car starts at x = 0 facing +z, so its right is +x.
  EXPECT_GT(at().x, 0.5f);
  EXPECT_GT(car->steerAngle(), 0);
}

TEST_F(VehicleTest, ItClimbsAnOffroadSlope) {
  buildFlat([](rk::Engine& e) {
    // A 20° ramp 40 m long, its foot 5 m ahead of the rickshaw.
    rk::SceneObject& ramp = place(e, "ramp", {0, 0, 0});
    const float rad = glm::radians(20.0f);
    // A negative pitch lifts the far end, the one towards +z.
    ramp.transform().setEulerAngles({-20, 0, 0});
    // The centre is the foot at z = 5, plus half the length (20) up the slope, less half the
    // thickness (0.5) along the surface normal. That gives y = 6.84 - 0.47 = 6.37 and z = 5 +
    // 18.79 + 0.17 = 23.96, and puts the top face, not the middle of the box, at the foot.
    ramp.transform().setPosition({0, std::sin(rad) * 20 - std::cos(rad) * 0.5f,
                                  5 + std::cos(rad) * 20 + std::sin(rad) * 0.5f});
    addBox(ramp, {8, 1, 40});
  });
  car->controls.throttle = 1;
  ASSERT_TRUE(world.runner.runUntil([&] { return at().y > 12; }, 15));  // the ramp's top is 13.7 m
  EXPECT_GT(car->speed(), 15);                                          // two thirds of the way up
}

TEST_F(VehicleTest, AnXZFreezeHoldsAParkedRickshawWhileItSettles) {
  buildFlat();
  driveTo(20);
  // The stop puts the rickshaw on its marker, a little above the road, and freezes X and Z.
  car->transform().setPosition({5, 0.6f, 5});
  car->body()->constraints = rk::kFreezePositionX | rk::kFreezePositionZ;
  ASSERT_EQ(car->body()->constraints, 10);
  seconds(3);
  // Compared exactly: a frozen axis may not drift even by a rounding error, while y stays free so
  // that the car can drop onto its wheels.
  EXPECT_EQ(at().x, 5);
  EXPECT_EQ(at().z, 5);
  EXPECT_LT(at().y, 0.3f);  // settled onto its wheels
  EXPECT_GT(at().y, -0.2f);
  car->body()->constraints = rk::kFreezeNone;
  car->controls.throttle = 1;
  seconds(2);
  // Height is left out, so settling or bouncing cannot pass for driving away.
  EXPECT_GT(distance(Vec3(5, 0, 5), Vec3(at().x, 0, at().z)), 2);
}

TEST_F(VehicleTest, TheComputerDriverLapsAClosedCourse) {
  rk::VehicleController* rival = nullptr;
  rk::ComputerDriver* driver = nullptr;
  const std::vector<Vec3> course{{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
  buildFlat([&](rk::Engine& e) {
    rival = &addRickshaw(e, {-10, 0.3f, 0}, "AI");
    driver = &rival->object().addComponent<rk::ComputerDriver>();
    driver->waypoints = course;
  });
  float farthest = 0;
  const bool lapped = world.runner.runUntil(
      [&] {
        const Vec3 p = rival->transform().position();
        // The course is a square centred on (20, 20), so this is 20 on its sides. The rival starts
        // at x = -10, which gives 30, and the limit of 35 lets it stray 15 outside the course.
        farthest = std::max(farthest, std::max(std::abs(p.x - 20), std::abs(p.z - 20)));
        return driver->waypointsPassed() >= 5;  // every corner and back to the first
      },
      60);
  EXPECT_TRUE(lapped) << driver->waypointsPassed();
  EXPECT_LT(farthest, 35);  // stayed around the course
  EXPECT_GT(rival->transform().up().y, 0.9f);
  EXPECT_EQ(rk::VehicleController::current.get(), car);  // the computer's car is not the player's
}

// One opponent serves every race level: it drives the course of the level shown, at its pace.
TEST_F(VehicleTest, TheComputerDriverTakesTheFirstShownCourseOfTheScene) {
  rk::VehicleController* rival = nullptr;
  rk::ComputerDriver* driver = nullptr;
  buildFlat([&](rk::Engine& e) {
    rival = &addRickshaw(e, {-10, 0.3f, 0}, "AI");
    driver = &rival->object().addComponent<rk::ComputerDriver>();
    // The hidden course comes first in the list, so a driver that simply took the first entry
    // would end up with speed 45 and corners some 200 m away.
    for (const auto& [name, shown, speed, corner] :
         {std::tuple{"far", false, 45.0f, Vec3(-200, 0, -200)},
          std::tuple{"near", true, 20.0f, Vec3(-10, 0, 30)}}) {
      rk::SceneObject& course = e.createObject(name);
      course.setActive(shown);
      course.addComponent<rk::DrivingCourse>().targetSpeed = speed;
      // For the shown course the corners are (-10, 0, 30), (20, 0, 30) and (20, 0, 0).
      for (Vec3 p : {corner, corner + Vec3(30, 0, 0), corner + Vec3(30, 0, -30)})
        e.createObject("waypoint", &course).transform().setPosition(p);
      driver->courses.emplace_back(&course);
    }
  });
  const bool reached = world.runner.runUntil([&] { return driver->waypointsPassed() >= 2; }, 30);
  EXPECT_TRUE(reached) << driver->waypointsPassed();
  // Speed and waypoints must both come from the shown course; nothing here sets them on the driver
  // itself.
  EXPECT_EQ(driver->targetSpeed, 20);
  EXPECT_EQ(driver->waypoints.size(), 3u);
  EXPECT_LT(std::abs(rival->speed()), 25) << "at the course's pace";
  // The point lies amid the shown corners, the farthest of them 25 away, so 30 covers the whole
  // course and excludes the hidden one.
  EXPECT_LT(distance(rival->transform().position(), Vec3(10, 0, 15)), 30);
}

TEST_F(VehicleTest, TheFollowCameraChasesTheCurrentVehicleUntilSwitchedOff) {
  rk::FollowCamera* cam = nullptr;
  buildFlat([&](rk::Engine& e) {
    cam = &place(e, "camera", {50, 50, 50}).addComponent<rk::FollowCamera>();
  });
  // The camera began at (50, 50, 50), so being here means it caught up during the settling second:
  // its distance back along the car's heading and its height straight up.
  const Vec3 behind = at() - car->transform().forward() * cam->distance + Vec3(0, cam->height, 0);
  EXPECT_LT(distance(cam->transform().position(), behind), 0.3f);
  cam->mode = rk::FollowCamera::Mode::WheelView;
  seconds(0.1);
  EXPECT_LT(distance(cam->transform().position(), at()), 2);
  // Switched off before it is placed, so no frame can pull it back. The car then drives away, and
  // the exact comparison below shows that nothing followed it.
  cam->setEnabled(false);
  cam->transform().setPosition({0, 30, 0});
  car->controls.throttle = 1;
  seconds(1);
  EXPECT_EQ(cam->transform().position(), Vec3(0, 30, 0));
}

TEST_F(VehicleTest, AVehicleWithoutABodyIsReported) {
  startScene([](rk::Engine& e) {
    place(e, "shell", {0, 0, 0}).addComponent<rk::VehicleController>();
  });
  seconds(0.1);
  EXPECT_TRUE(engine.log().contains("VehicleController on 'shell' needs a Rigidbody"));
}

// The vehicle drives on the body its object has now: none yet, one added later, one replaced.
TEST_F(VehicleTest, ItDrivesOnTheBodyItsObjectHasNow) {
  rk::SceneObject* shell = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    shell = &place(e, "shell", {0, 0.3f, 0});
    addBox(*shell, {1.3f, 1.1f, 2.5f}, false, {0, 0.85f, 0.1f});
    car = &shell->addComponent<rk::VehicleController>();
  });
  car->controls.throttle = 1;
  seconds(0.5);
  // Without a body the open throttle does nothing and the object does not even fall, so the
  // position is still exactly the starting one.
  EXPECT_EQ(at(), Vec3(0, 0.3f, 0));

  shell->addComponent<rk::Rigidbody>().mass = 350;
  seconds(2);
  const float driven = at().z;
  EXPECT_GT(driven, 2);

  engine.destroy(shell->getComponent<rk::Rigidbody>());
  // Gives the removal a few frames to take effect before the resting position is noted.
  seconds(0.1);
  const float stood = at().z;
  seconds(0.5);
  EXPECT_EQ(at().z, stood) << "without its body it stands";
  // The throttle has been open throughout, so the car moves again only if the vehicle takes up
  // this new body in place of the destroyed one.
  shell->addComponent<rk::Rigidbody>().mass = 350;
  seconds(2);
  EXPECT_GT(at().z, stood + 2);
}

}  // namespace
}  // namespace rktest
