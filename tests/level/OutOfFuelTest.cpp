// Running out of fuel, in game and real time: the 3-second wait, the continue panel with the game
// paused, its ring, the failure, and the revive of a rewarded video.
#include "intro/driverScript.h"
#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

namespace scene = rickshaw::scene;

class OutOfFuelTest : public LevelTest {
 protected:
  // City level 3 with a tank that empties in the first frame of driving.
  void driveOnAlmostEmpty() {
    rickshaw::menuManager::levelNum = 3;
    sceneFill = 0.001f;
    play(scene::city);
    rickshaw::driverScript::start = true;
    level().myPlayer->controls.throttle = 1;
    runner.frame();
    ASSERT_FLOAT_EQ(fill(), 0);
  }
  // Real seconds until `what` holds, checked after every frame.
  double realSecondsUntil(const std::function<bool()>& what, double max, const char* name) {
    const double from = engine.time().realTime();
    runUntil(what, max, name);
    return engine.time().realTime() - from;
  }
};

enum class Ending { ringRunsOut, backKey };

class OutOfFuelSequenceTest : public OutOfFuelTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(OutOfFuelSequenceTest, EmptyTankPausesOnTheContinuePanelThenFails) {
  driveOnAlmostEmpty();
  // Empty: the rickshaw stops at once, the panel waits 3 s of game time.
  EXPECT_FALSE(level().myPlayer->engineRunning);
  EXPECT_TRUE(level().myPlayer->held) << "the empty tank holds it, whatever its driver says";
  EXPECT_TRUE(level().isOnce);
  runner.runFor(2.75);
  EXPECT_FALSE(shown(level().continuePanel));
  EXPECT_TRUE(shown(level().gamePlayPanel));
  runner.runFor(0.25);
  ASSERT_TRUE(shown(level().continuePanel));
  EXPECT_FALSE(shown(level().gamePlayPanel));
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 0);

  // Paused: game time stands still while the ring runs down in real time.
  const double gameTime = engine.time().gameTime();
  runner.runFor(2.5);
  EXPECT_DOUBLE_EQ(engine.time().gameTime(), gameTime);
  EXPECT_NEAR(level().continueImg->fillAmount, 0.5f, 0.06f);
  EXPECT_TRUE(shown(level().continuePanel));
  EXPECT_FALSE(shown(level().failEffect));

  if (GetParam() == Ending::backKey) {
    engine.device().pressBackKey();
    runner.frame();
    EXPECT_TRUE(shown(level().failEffect));
  } else {
    const double waited =
        realSecondsUntil([&] { return shown(level().failEffect); }, 5, "the failure effect");
    EXPECT_LE(waited, 2.75);
    EXPECT_TRUE(level().failedBool);
  }
  EXPECT_FALSE(shown(level().continuePanel));
  EXPECT_FALSE(shown(level().failPanel));

  // The fail panel follows 4.5 s of real time later, with the game still paused.
  const double toPanel =
      realSecondsUntil([&] { return shown(level().failPanel); }, 10, "the fail panel");
  EXPECT_DOUBLE_EQ(toPanel, 4.5);
  EXPECT_FALSE(shown(level().failEffect));
  EXPECT_DOUBLE_EQ(engine.time().gameTime(), gameTime);
  const auto all = events();
  EXPECT_EQ(std::count(all.begin(), all.end(), "failed_city_level4"), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, OutOfFuelSequenceTest,
                         ::testing::Values(Ending::ringRunsOut, Ending::backKey));

// A revive leaves the ring's latch clear: the next empty tank shows the panel again, and its
// ring can still fail the level.
TEST_F(OutOfFuelTest, ARevivedLevelCanRunOutAndFailAgain) {
  runner.runFor(1);  // the bridge's rewarded video loads
  driveOnAlmostEmpty();
  runUntil([&] { return shown(level().continuePanel); }, 4, "the continue panel");
  watchVideoToItsEnd();
  EXPECT_FALSE(shown(level().failEffect));
  EXPECT_FALSE(shown(level().continuePanel));
  EXPECT_TRUE(shown(level().gamePlayPanel));
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  EXPECT_FLOAT_EQ(fill(), 0.5f);
  EXPECT_TRUE(level().myPlayer->engineRunning);
  EXPECT_FALSE(level().isOnce);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 1);

  // Half a tank at full throttle lasts 100 s in the city.
  runner.runFor(99.5);
  EXPECT_GT(fill(), 0);
  runUntil([&] { return shown(level().continuePanel); }, 4, "the second continue panel");
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0);
  runUntil([&] { return shown(level().failEffect); }, 6, "the failure from the ring");
  runUntil([&] { return shown(level().failPanel); }, 5, "the fail panel");
}

// Failed (a fail volume) before the tank empties, or while the empty tank waits for its panel:
// the continue panel never comes over the failure, and a video finished now revives nothing.
class FailedThenEmptyTest : public OutOfFuelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedThenEmptyTest, AFailedLevelIsNeverOfferedTheContinuePanel) {
  const bool emptyFirst = GetParam();
  runner.runFor(1);  // the bridge's rewarded video loads
  if (emptyFirst) {
    driveOnAlmostEmpty();
    runner.runFor(1);
    level().failed();
  } else {
    rickshaw::menuManager::levelNum = 3;
    sceneFill = 0.001f;
    play(scene::city);
    rickshaw::driverScript::start = true;
    level().failed();
    level().myPlayer->controls.throttle = 1;
    runner.frame();
    ASSERT_FLOAT_EQ(fill(), 0);
  }
  runner.runFor(4);
  EXPECT_FALSE(shown(level().continuePanel));
  EXPECT_TRUE(shown(level().failEffect));
  level().onWatchVideo();
  runner.frame();
  bridge().network()->finishVideo();
  EXPECT_FLOAT_EQ(fill(), 0);
  EXPECT_FALSE(shown(level().gamePlayPanel));
  runUntil([&] { return shown(level().failPanel); }, 5, "the fail panel");
  runner.runFor(5);
  EXPECT_TRUE(shown(level().failPanel));
  EXPECT_FALSE(shown(level().continuePanel));
}

INSTANTIATE_TEST_SUITE_P(Orders, FailedThenEmptyTest, ::testing::Bool(), [](const auto& param) {
  return param.param ? "EmptyFirst" : "FailedFirst";
});

// The ring stands still while the video fills the screen, and runs on when it is closed early.
TEST_F(OutOfFuelTest, TheRingHoldsWhileAVideoIsOnScreen) {
  runner.runFor(1);
  driveOnAlmostEmpty();
  runUntil([&] { return shown(level().continuePanel); }, 4, "the continue panel");
  runner.runFor(1);
  const float ring = level().continueImg->fillAmount;
  level().onWatchVideo();
  runner.runFor(10);
  EXPECT_FLOAT_EQ(level().continueImg->fillAmount, ring);
  EXPECT_TRUE(shown(level().continuePanel));
  bridge().network()->skipVideo();
  runner.runFor(1);
  EXPECT_LT(level().continueImg->fillAmount, ring);
  runUntil([&] { return shown(level().failEffect); }, 5, "the failure from the ring");
}

// A video closed before its reward leaves the level on the continue panel.
TEST_F(OutOfFuelTest, ASkippedVideoRevivesNothing) {
  runner.runFor(1);
  driveOnAlmostEmpty();
  runUntil([&] { return shown(level().continuePanel); }, 4, "the continue panel");
  level().onWatchVideo();
  runner.frame();
  bridge().network()->skipVideo();
  EXPECT_TRUE(shown(bridge().skippedMessage()->object()));
  EXPECT_TRUE(shown(level().continuePanel));
  EXPECT_FLOAT_EQ(fill(), 0);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0);
}

}  // namespace
}  // namespace rktest
