// Bodies keep the pose they started the last step from, so that a frame can be drawn between two
// steps; the follow camera chases the vehicle as drawn, after the frame.
#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

// Notes where its body is at each physics step, before the physics moves it.
class PoseNoter : public rk::Behaviour {
  RK_COMPONENT(PoseNoter)
 public:
  std::vector<Vec3> seen;
  void onPhysicsStep() override { seen.push_back(transform().position()); }
};
RK_DESCRIBE(PoseNoter, t) {}

class InterpolationTest : public PhysicsTest {
 protected:
  rk::Ref<rk::Rigidbody> body;
  rk::Ref<PoseNoter> noter;
  rk::Ref<rk::SceneObject> badge;  // carried one metre above the body

  void SetUp() override {
    startScene([&](rk::Engine& e) {
      auto& ball = place(e, "ball", {0, 20, 0});
      addBox(ball, {1, 1, 1});
      body = ball.addComponent<rk::Rigidbody>();
      body->setVelocity({3, 0, 0});
      noter = ball.addComponent<PoseNoter>();
      badge = e.createObject("badge", &ball);
      badge->transform().setLocalPosition({0, 1, 0});
    });
  }
};

TEST_F(InterpolationTest, AFrameSpanningTwoStepsIsDrawnHalfwayThroughTheStepAfterThem) {
  engine.tick(0.05);  // two steps of 0.02 s, half a step left over
  ASSERT_EQ(noter->seen.size(), 2u);
  const float f = engine.time().physicsStepFraction();
  EXPECT_FLOAT_EQ(f, 0.5f);
  const Vec3 before = noter->seen[1];  // where the second step started
  const Vec3 now = body->transform().position();
  EXPECT_GT(distance(before, now), 0.01f) << "the body moves";
  EXPECT_EQ(body->previousPosition(), before);
  const Vec3 halfway = (before + now) * 0.5f;
  EXPECT_LT(distance(body->interpolatedPosition(f), halfway), 1e-5f);
  const Vec3 drawnBadge(rk::interpolatedLocalToWorld(*badge, f)[3]);
  EXPECT_LT(distance(drawnBadge, halfway + Vec3(0, 1, 0)), 1e-4f);

  engine.tick(0.005);  // no step: the fraction grows, the previous pose stays
  EXPECT_FLOAT_EQ(engine.time().physicsStepFraction(), 0.75f);
  EXPECT_EQ(body->previousPosition(), before);
}

TEST_F(InterpolationTest, ABodyPlacedByABehaviourIsDrawnWhereItWasPut) {
  engine.tick(0.05);
  body->transform().setPosition({40, 5, 0});
  EXPECT_EQ(body->interpolatedPosition(0.5f), Vec3(40, 5, 0));
  EXPECT_EQ(Vec3(rk::interpolatedLocalToWorld(*badge, 0.5f)[3]), Vec3(40, 6, 0));
}

TEST_F(InterpolationTest, AnObjectWithoutABodyIsDrawnAtItsOwnPose) {
  auto& sign = place(engine, "sign", {1, 2, 3});
  EXPECT_EQ(Vec3(rk::interpolatedLocalToWorld(sign, 0.5f)[3]), Vec3(1, 2, 3));
}

// Puts the current vehicle somewhere else in its frame hook, once asked to.
class Mover : public rk::Behaviour {
  RK_COMPONENT(Mover)
 public:
  std::optional<Vec3> to;
  void onFrame() override {
    if (to) rk::VehicleController::current->transform().setPosition(*to);
    to.reset();
  }
};
RK_DESCRIBE(Mover, t) {}

TEST(FollowCameraAfterTheFrame, ChasesWhereTheFrameLeftTheVehicle) {
  World w;
  rk::FollowCamera* cam = nullptr;
  Mover* mover = nullptr;
  w.start([&](rk::Engine& e) {
    addGround(e);
    addRickshaw(e, {0, 0.3f, 0});
    cam = &place(e, "camera", {50, 50, 50}).addComponent<rk::FollowCamera>();
    cam->mode = rk::FollowCamera::Mode::WheelView;
    mover = &e.createObject("mover").addComponent<Mover>();
  });
  w.seconds(0.5);
  mover->to = Vec3(30, 0.3f, 0);
  w.runner.frame();
  EXPECT_LT(distance(cam->transform().position(), {30, 0.3f, 0}), 2)
      << "moved in this frame's hooks, chased in this frame";
}

// A car driven straight at 10 m/s with the camera chased after every frame, at three frame rates:
// the camera keeps the same gap to the place it wants behind the car at all of them, and from the
// wheel view it glides back out rather than jumping.
TEST(FollowCameraAfterTheFrame, KeepsTheSameGapBehindASteadyCarAtAnyFrameRate) {
  std::vector<float> gaps;
  for (const double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    rk::MemoryStore store;
    rk::Engine e{{.seed = 7, .store = &store}};
    rk::SceneObject& car = place(e, "car", {0, 0, 0});
    rk::VehicleController::current = &car.addComponent<rk::VehicleController>();
    auto& cam = place(e, "camera", {0, 0, 0}).addComponent<rk::FollowCamera>();
    const auto dt = static_cast<float>(1 / fps);
    const auto wanted = [&] {
      return car.transform().position() - rk::kForward * cam.distance + rk::kWorldUp * cam.height;
    };
    float z = 0;
    const auto drive = [&](double seconds) {
      for (int i = 0; i < static_cast<int>(seconds * fps); ++i) {
        z += 10 * dt;
        car.transform().setPosition({0, 0, z});
        cam.chase(dt, 1);
      }
    };
    drive(3);
    gaps.push_back(distance(cam.transform().position(), wanted()));
    EXPECT_NEAR(gaps.back(), 10 / cam.followSharpness, 0.05f) << "speed over sharpness";

    cam.mode = rk::FollowCamera::Mode::WheelView;
    drive(2);
    const rk::Vec3 seat = cam.transform().position();
    cam.mode = rk::FollowCamera::Mode::ThirdPerson;
    drive(1 / fps);
    EXPECT_LT(distance(cam.transform().position(), seat), 2) << "out of the seat, gliding";
    rk::VehicleController::current = {};
  }
  EXPECT_NEAR(gaps[0], gaps[2], 0.01f);
  EXPECT_NEAR(gaps[1], gaps[2], 0.01f);
}

}  // namespace
}  // namespace rktest
