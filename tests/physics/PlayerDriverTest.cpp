// The player's controls reach the vehicle before each frame; the game's hold brakes it whatever
// the driver says.
#include "engine/PlayerDriver.h"
#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

// Notes the controls its vehicle has when its frame hook runs.
class ControlsNoter : public rk::Behaviour {
  RK_COMPONENT(ControlsNoter)
 public:
  float throttleSeen = -2;
  void onFrame() override { throttleSeen = rk::VehicleController::current->controls.throttle; }
};
RK_DESCRIBE(ControlsNoter, t) {}

class PlayerDriverTest : public PhysicsTest {
 protected:
  rk::PlayerDriver player{engine};
  rk::VehicleController* car = nullptr;
  ControlsNoter* noter = nullptr;

  void SetUp() override {
    startScene([&](rk::Engine& e) {
      addGround(e);
      car = &addRickshaw(e, {0, 0.3f, 0});
      noter = &e.createObject("noter").addComponent<ControlsNoter>();
    });
    seconds(1);  // settle on the springs
  }
};

TEST_F(PlayerDriverTest, TheDevicesControlsDriveTheCurrentVehicleFromTheFrameTheyAreSet) {
  ASSERT_EQ(rk::VehicleController::current.get(), car);
  player.controls.throttle = 1;
  world.runner.frame();
  EXPECT_FLOAT_EQ(noter->throttleSeen, 1) << "set before the frame's hooks";
  seconds(3);
  EXPECT_GT(car->speed(), 20);
}

TEST_F(PlayerDriverTest, AHeldVehicleStaysPutAtFullThrottleUntilReleased) {
  car->held = true;
  player.controls = {.throttle = 1, .steering = 0, .handbrake = 0};
  const rk::Vec3 start = car->transform().position();
  seconds(3);
  EXPECT_LT(distance(start, car->transform().position()), 0.2f);
  car->held = false;
  seconds(3);
  EXPECT_GT(car->speed(), 20);
}

}  // namespace
}  // namespace rktest
