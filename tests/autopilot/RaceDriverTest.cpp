// The autopilot in a race: the line it lays through the numbered checkpoints and the passenger's
// spot, and that it leaves the engine to the game.
#include <gtest/gtest.h>

#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/RaceDriver.h"
#include "platform/Vehicle.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using rickshaw::autopilot::Autopilot;
using rickshaw::autopilot::AutopilotSettings;
using rickshaw::autopilot::RaceDriver;
using rk::Vec3;

class RaceDriverTest : public EngineTest {
 protected:
  AutopilotSettings settings;

  // Checkpoints along x every 10 m, made out of their order; a passenger 3 m off the line at
  // x = 25 (between checkpoints "2" and "3") unless told otherwise.
  void buildCourse(bool passenger = true) {
    startScene([passenger](rk::Engine& e) {
      for (const auto& [name, x] :
           {std::pair{"3", 30.0f}, {"1", 10.0f}, {"4", 40.0f}, {"2", 20.0f}}) {
        rk::SceneObject& cp = e.createObject(name);
        cp.setTag("pos");
        cp.transform().setPosition({x, 0, 0});
      }
      if (passenger) {
        rk::SceneObject& spot = e.createObject("marker");
        spot.setTag("pickUp");
        spot.transform().setPosition({25, 0, 3});
      }
    });
    runner.frame();
  }
  static std::vector<float> xs(const RaceDriver& d) {
    std::vector<float> out;
    for (const Vec3& p : d.line().points) out.push_back(p.x);
    return out;
  }
};

TEST_F(RaceDriverTest, DrivesTheCheckpointsByNumberWithThePassengerWhereItCostsLeastAndOnPast) {
  buildCourse();
  RaceDriver driver(settings);
  ASSERT_TRUE(RaceDriver::racing(engine));
  const auto aim = driver.aim(engine, {0, 0, 0});
  ASSERT_TRUE(aim);
  EXPECT_EQ(xs(driver), (std::vector<float>{0, 10, 20, 25, 30, 40, 40 + RaceDriver::kRunOut}))
      << "from where it stands, by number, the passenger between 2 and 3, on past the last";
  ASSERT_TRUE(driver.pickupPoint());
  EXPECT_EQ(*driver.pickupPoint(), 3u);
  EXPECT_EQ(aim->point, Vec3(10, 0, 0));
  // Coming up to the passenger it slows so that the stop can hold it.
  const auto near = driver.aim(engine, {23, 0, 2.5f});
  ASSERT_TRUE(near);
  EXPECT_LE(near->speed, RaceDriver::kPickupSpeed + 4);
}

TEST_F(RaceDriverTest, ToldToSkipThePassengerItKeepsToTheCheckpoints) {
  settings.skipRacePickup = true;
  buildCourse();
  RaceDriver driver(settings);
  ASSERT_TRUE(driver.aim(engine, {0, 0, 0}));
  EXPECT_EQ(xs(driver), (std::vector<float>{0, 10, 20, 30, 40, 40 + RaceDriver::kRunOut}));
  EXPECT_FALSE(driver.pickupPoint());
}

TEST_F(RaceDriverTest, WaitsUntilTheCheckpointsAreNumbered) {
  buildCourse(false);
  engine.findByPath("2")->setName("checkpoint");
  RaceDriver driver(settings);
  EXPECT_FALSE(driver.aim(engine, {0, 0, 0}));
  engine.findByPath("checkpoint")->setName("2");
  EXPECT_TRUE(driver.aim(engine, {0, 0, 0}));
}

// Held on the grid with the engine off, the autopilot never starts it; away from a race it does.
TEST_F(RaceDriverTest, LeavesTheEngineToTheGameInARace) {
  for (const bool race : {true, false}) {
    SCOPED_TRACE(race ? "race" : "no race");
    engine.scenes().add(race ? "race" : "street", [race](rk::Engine& e) {
      if (race) e.createObject("1").setTag("pos");
      auto& vehicle = e.createObject("rickshaw").addComponent<rk::VehicleController>();
      vehicle.engineRunning = false;
      rk::VehicleController::current = vehicle;
    });
    ASSERT_TRUE(engine.start(race ? "race" : "street"));
    rk::VehicleController& vehicle = *rk::VehicleController::current;
    Autopilot pilot(engine, settings);
    for (int i = 0; i < 200; ++i) pilot.update(0.05);
    EXPECT_EQ(vehicle.engineRunning, !race);
    EXPECT_EQ(vehicle.controls.handbrake, race ? 1 : vehicle.controls.handbrake);
  }
}

}  // namespace
}  // namespace rktest
