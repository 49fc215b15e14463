// The controller's fuel rules: burn, warning, refill and the empty tank at a pump.
#include "fuel/fuelFilling.h"
#include "intro/driverScript.h"
#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

namespace scene = rickshaw::scene;

// Sets the gauge, the controls and the class-wide switches of a driving scene, runs the clock and
// reads the tank back as a fraction from 0 to 1. Order matters: sceneFill and levelNum are set
// before play, which builds the scene from them, while driverScript::start is set after it,
// because loading a scene clears that flag. The refill and empty-tank tests set the pump flags
// themselves.
struct BurnCase {
  const char* scene;
  float throttle;
  bool engineRunning;
  bool introEnded;
  float tankSeconds;  // how long a full tank lasts in this case; 0: no burn
};

class BurnTest : public LevelTest, public ::testing::WithParamInterface<BurnCase> {};

TEST_P(BurnTest, BurnsAtTheSceneRateOnceTheIntroHasEnded) {
  const BurnCase c = GetParam();
  play(c.scene);  // level 0: a full tank
  level().myPlayer->controls.throttle = c.throttle;
  level().myPlayer->engineRunning = c.engineRunning;
  rickshaw::driverScript::start = c.introEnded;
  const float before = fill();
  runner.runFor(10);
  // A full tank in the city at full throttle lasts 200 s, so 10 s burn 10 / 200 = 0.05 and leave
  // 0.95. A row with 0 expects no change and must not reach the division.
  const float expected = c.tankSeconds > 0 ? before - 10 / c.tankSeconds : before;
  EXPECT_NEAR(fill(), expected, 1e-5) << c.scene << " at throttle " << c.throttle;
}

// Throttle 0.1 burns at the driving rate and 0.0999 at the idle rate of 500 s a tank, so the limit
// itself counts as driving. The last three rows each stop the burn for one reason: engine off,
// intro not ended, multiplayer scene.
INSTANTIATE_TEST_SUITE_P(Rates, BurnTest,
                         ::testing::Values(BurnCase{scene::city, 1, true, true, 200},
                                           BurnCase{scene::city, 0.1f, true, true, 200},
                                           BurnCase{scene::city, 0.0999f, true, true, 500},
                                           BurnCase{scene::city, 0, true, true, 500},
                                           BurnCase{scene::highway, 0.1f, true, true, 300},
                                           BurnCase{scene::highway, 0.05f, true, true, 500},
                                           BurnCase{scene::offroad, 0.6f, true, true, 250},
                                           BurnCase{scene::city, 1, false, true, 0},
                                           BurnCase{scene::city, 1, true, false, 0},
                                           BurnCase{scene::multiPlayer, 1, true, true, 0}));

// The intro's end carries over no scene: a new scene's intro starts with fuel not burning.
TEST_F(LevelTest, AnEndedIntroOfAnEarlierSceneLetsNoFuelBurn) {
  play(scene::city);
  rickshaw::driverScript::start = true;
  play(scene::city);
  level().myPlayer->controls.throttle = 1;
  runner.runFor(5);
  // Had the flag outlived the reload, a running engine would have burned 5 / 200 = 0.025 and left
  // 0.975.
  EXPECT_FLOAT_EQ(fill(), 1);
}

struct WarningCase {
  float fill;
  bool parked;  // parking clears showWarning
  bool shown;
};

class WarningTest : public LevelTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(WarningTest, ShowsFromAQuarterTankUnlessParked) {
  const WarningCase c = GetParam();
  play(scene::city);
  runner.frame();
  level().fuelImg->fillAmount = c.fill;
  level().showWarning = !c.parked;
  runner.frame();
  EXPECT_EQ(shown(level().fuelWarning), c.shown);
}

// The limit itself counts as low: 0.25 shows the warning, 0.2501 does not. The parked rows repeat
// two fills that would show it and expect it hidden.
INSTANTIATE_TEST_SUITE_P(Boundary, WarningTest,
                         ::testing::Values(WarningCase{0.25f, false, true},
                                           WarningCase{0.2501f, false, false},
                                           WarningCase{0.01f, false, true},
                                           WarningCase{0.25f, true, false},
                                           WarningCase{0.01f, true, false}));

TEST_F(LevelTest, ARefillFillsAnEmptyTankInFiveSeconds) {
  sceneFill = 0;
  rickshaw::menuManager::levelNum = 2;  // keeps the scene's gauge
  play(scene::city);
  // Both flags are set by hand, as arriving at a pump and paying there would set them.
  level().reachedAtPump = true;
  rickshaw::fuelFilling::startFilling = true;
  runner.runFor(2.5);
  // The tank gains a fifth per second: 2.5 s give 0.5 and 5 s give 1.
  EXPECT_NEAR(fill(), 0.5f, 1e-5);
  runner.runFor(2.5);
  EXPECT_FLOAT_EQ(fill(), 1);
}

struct PumpCase {
  double secondsBeforePump;  // the tank is empty this long before the rickshaw is at the pump
};

class EmptyAtPumpTest : public LevelTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(EmptyAtPumpTest, NeverLeadsToTheContinuePanel) {
  const PumpCase c = GetParam();
  sceneFill = 0;
  rickshaw::menuManager::levelNum = 2;
  play(scene::city);
  if (c.secondsBeforePump > 0) runner.runFor(c.secondsBeforePump);
  level().reachedAtPump = true;
  // Runs on well after the arrival, so a continue panel that was only delayed would still be
  // caught.
  runner.runFor(10);
  EXPECT_FALSE(shown(level().continuePanel));
  EXPECT_FALSE(level().isOnce);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  EXPECT_FALSE(level().myPlayer->engineRunning);
  EXPECT_TRUE(level().myPlayer->held) << "the empty tank holds it, whatever its driver says";
}

// At 0 the rickshaw is at the pump before a frame runs after play; the other rows let the empty
// tank go unattended first, and whatever that began must come to nothing on arrival.
INSTANTIATE_TEST_SUITE_P(Timing, EmptyAtPumpTest,
                         ::testing::Values(PumpCase{0}, PumpCase{0.25}, PumpCase{2.75}));

}  // namespace
}  // namespace rktest
