// The windowed frame source: frames at the pace of a real clock, short gaps gathered, long gaps
// cut.
#include <gmock/gmock.h>

#include "engine/RealTimeRunner.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

class RealTimeRunnerTest : public EngineTest {
 protected:
  double now = 100;  // the window's clock; any origin
  rk::RealTimeRunner frames{
      engine, [this] { return now; }, {.shortestFrame = 0.004, .longestFrame = 0.1}};

  void SetUp() override {
    startScene([](rk::Engine& e) { e.createObject("o"); });
  }
};

TEST_F(RealTimeRunnerTest, UnevenFramesAddUpToTheRealTimeAndStepThePhysicsAsHeadless) {
  for (double gap : {0.016, 0.017, 0.033, 0.008, 0.026}) {
    now += gap;
    ASSERT_TRUE(frames.frameIfDue());
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), static_cast<float>(gap));
  }
  EXPECT_NEAR(engine.time().gameTime(), 0.1, 1e-9);
  EXPECT_EQ(engine.time().frameCount(), 5);
  EXPECT_NEAR(engine.time().physicsStepFraction(), 0.0f, 1e-5f) << "five whole steps of 0.02 s";
}

TEST_F(RealTimeRunnerTest, GapsShorterThanTheShortestFrameGatherIntoOneFrame) {
  now += 0.003;
  EXPECT_FALSE(frames.frameIfDue());
  now += 0.003;
  EXPECT_TRUE(frames.frameIfDue());
  EXPECT_EQ(engine.time().frameCount(), 1);
  EXPECT_NEAR(engine.time().gameTime(), 0.006, 1e-9);
}

TEST_F(RealTimeRunnerTest, ALongGapCountsAsTheLongestFrameAndTheClockIsNotOwedTheRest) {
  now += 5;  // the window was dragged
  frames.frame();
  EXPECT_NEAR(engine.time().gameTime(), 0.1, 1e-9);
  now += 0.02;
  frames.frame();
  EXPECT_NEAR(engine.time().gameTime(), 0.12, 1e-9);
}

TEST_F(RealTimeRunnerTest, AFrameAskedForAtOnceRunsTheShortestFrame) {
  frames.frame();  // a boot frame straight after the window opened
  EXPECT_NEAR(engine.time().gameTime(), 0.004, 1e-9);
}

}  // namespace
}  // namespace rktest
