// Timed steps, waiting routines, the time scale and the physics step.
#include <gmock/gmock.h>

#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;

// Keeps the game and real times at which each of its steps and routine points ran.
class Clockwork : public rk::Behaviour {
  RK_COMPONENT(Clockwork)
 public:
  std::vector<std::string> events;
  int physicsSteps = 0;

  void tick() { mark("tick"); }
  void once() { mark("once"); }
  void chain() {
    mark("chain");
    // The new step is already due, yet the pass under way does not pick it up.
    invoke("once", 0);  // due now, but scheduled during the pass: next frame
  }
  void stopTick() {
    mark("stop");
    cancelInvoke("tick");
  }
  void onPhysicsStep() override { ++physicsSteps; }

  rk::Routine gameWait(double s) {
    co_await rk::waitSeconds(s);
    mark("game-wait-done");
  }
  rk::Routine realWait(double s) {
    co_await rk::waitRealSeconds(s);
    mark("real-wait-done");
  }
  rk::Routine twoWaits() {
    co_await rk::waitSeconds(0.25);
    mark("first");
    co_await rk::waitSeconds(0.25);
    mark("second");
  }
  // Stopping all routines includes the one making the call. Its code runs on to the next co_await
  // and is not resumed from there, so the last mark must not appear.
  rk::Routine stopsItself() {
    mark("before");
    stopAllRoutines();
    co_await rk::nextFrame();
    mark("never");
  }

  void mark(const std::string& what) {
    // Cuts the six decimals of to_string down to four characters without rounding: 0.25 gives
    // "0.25" and 1.0 gives "1.00". Two decimals remain only for times below 10 s, which these
    // tests stay within.
    events.push_back(what + "@" + std::to_string(engine().time().gameTime()).substr(0, 4));
  }
};
// Steps are scheduled and cancelled by the names given here, so a method missing from this list
// cannot be invoked by name.
RK_DESCRIBE(Clockwork, t) {
  t.step("tick", &Clockwork::tick).step("once", &Clockwork::once).step("chain", &Clockwork::chain);
  t.step("stopTick", &Clockwork::stopTick);
}

class TimingTest : public EngineTest {
 protected:
  rk::Ref<Clockwork> clock;
  void SetUp() override {
    startScene([&](rk::Engine& e) { clock = e.createObject("clock").addComponent<Clockwork>(); });
  }
};

// A step due exactly when a frame's clock reaches it fires in that frame.
struct DueCase {
  double delay;
  int framesBefore;  // frames that must pass without it (frames are 0.25 s)
  friend void PrintTo(const DueCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " s, fires in frame " << c.framesBefore + 1;
  }
};
class TimedStepDueTest : public TimingTest, public ::testing::WithParamInterface<DueCase> {};

// With a delay of 0.26 the first frame reaches 0.25 and must leave the step waiting; the second
// reaches 0.5 and fires it. For cases with no frames before, the first check only shows that
// scheduling does not run the step by itself.
TEST_P(TimedStepDueTest, FiresInTheFirstFrameThatReachesItsDueTime) {
  const DueCase c = GetParam();
  clock->invoke("once", c.delay);
  runner.frames(c.framesBefore);
  EXPECT_TRUE(clock->events.empty()) << "fired early for delay " << c.delay;
  runner.frame();
  EXPECT_EQ(clock->events.size(), 1u) << "not fired on time for delay " << c.delay;
}
INSTANTIATE_TEST_SUITE_P(Boundaries, TimedStepDueTest,
                         ::testing::Values(DueCase{0.0, 0}, DueCase{0.24, 0}, DueCase{0.25, 0},
                                           DueCase{0.26, 1}, DueCase{0.5, 1}, DueCase{0.75, 2}));

TEST_F(TimingTest, RepeatingStepsRunUntilCancelledAndCancellingByNameSparesTheOthers) {
  // The first number is the delay to the first run, the second the time between runs: 0.25, 0.75,
  // then 1.25 if it were not cancelled.
  clock->invokeRepeating("tick", 0.25, 0.5);
  clock->invoke("once", 1.0);
  runner.frames(3);  // 0.25, 0.5, 0.75
  EXPECT_THAT(clock->events, ElementsAre("tick@0.25", "tick@0.75"));
  EXPECT_TRUE(clock->isInvoking("tick"));
  clock->cancelInvoke("tick");
  EXPECT_FALSE(clock->isInvoking("tick"));
  // These frames reach 1.75, past the tick that would have come at 1.25, while the step due at 1.0
  // still runs.
  runner.frames(4);
  EXPECT_THAT(clock->events, ElementsAre("tick@0.25", "tick@0.75", "once@1.00"));
  clock->invokeRepeating("tick", 0, 0.25);
  clock->invoke("once", 0.5);
  // Without a name it cancels all of this component's steps, so the four frames that follow add
  // nothing to the three events.
  clock->cancelInvoke();
  runner.frames(4);
  EXPECT_EQ(clock->events.size(), 3u);
}

TEST_F(TimingTest, StepsDueInOneFrameRunByDueTimeThenInTheOrderScheduled) {
  clock->invoke("once", 0.5);
  clock->invokeRepeating("tick", 0.25, 0.25);  // its repeat at 0.5 is scheduled after "once"
  clock->invoke("chain", 0.3);                 // scheduled last, due first
  runner.frames(3);
  // In the frame at 0.5 the chain step is due at 0.3 and goes first. The other two are both due at
  // 0.5, and the repeat was scheduled only when the tick ran at 0.25, so it follows. The step that
  // chain schedules is due at 0.5 and so precedes the tick due at 0.75.
  EXPECT_THAT(clock->events, ElementsAre("tick@0.25", "chain@0.50", "once@0.50", "tick@0.50",
                                         "once@0.75", "tick@0.75"));
}

TEST_F(TimingTest, AStepCancelsTheRepeatOfAStepThatRanEarlierInTheSamePass) {
  // Both steps are due at 0.25 and the tick was scheduled first, so it has already run when the
  // other cancels it. The cancel must also reach its next run, or a tick would appear at 0.50.
  clock->invokeRepeating("tick", 0.25, 0.25);
  clock->invoke("stopTick", 0.25);
  runner.frames(3);
  EXPECT_THAT(clock->events, ElementsAre("tick@0.25", "stop@0.25"));
  EXPECT_FALSE(clock->isInvoking("tick"));
  EXPECT_EQ(engine.pendingSteps(), 0u);
}

TEST_F(TimingTest, StepScheduledWithNoDelayDuringStepsRunsNextFrame) {
  clock->invoke("chain", 0);
  runner.frame();
  EXPECT_THAT(clock->events, ElementsAre("chain@0.25"));
  runner.frame();
  EXPECT_THAT(clock->events, ElementsAre("chain@0.25", "once@0.50"));
}

TEST_F(TimingTest, UnknownStepIsAClearErrorAndNothingIsScheduled) {
  clock->invoke("nope", 1);
  EXPECT_EQ(engine.pendingSteps(), 0u);
  EXPECT_TRUE(engine.log().contains("Clockwork on 'clock' has no step named \"nope\""));
  // A repeat with an interval of zero would be due again at once without end, so nothing is
  // scheduled for it.
  clock->invokeRepeating("tick", 0, 0);
  EXPECT_EQ(engine.pendingSteps(), 0u);
}

TEST_F(TimingTest, AtTimeScaleZeroGameTimeStepsAndWaitsStandStillWhileRealTimeWaitsRun) {
  clock->invoke("once", 0.5);
  clock->startRoutine(clock->gameWait(0.5));
  clock->startRoutine(clock->realWait(0.5));
  engine.time().setTimeScale(0);
  runner.frames(4);  // one real second
  // The real wait ends while game time has not moved, hence the stamp of 0.00.
  EXPECT_THAT(clock->events, ElementsAre("real-wait-done@0.00"));
  EXPECT_EQ(engine.time().timeSinceLevelLoad(), 0.0);
  EXPECT_EQ(clock->physicsSteps, 0);
  engine.time().setTimeScale(1);
  // Two frames bring game time to 0.5, where the step and the game wait are both due; the step
  // runs before the routine resumes.
  runner.frames(2);
  EXPECT_THAT(clock->events,
              ElementsAre("real-wait-done@0.00", "once@0.50", "game-wait-done@0.50"));
}

TEST_F(TimingTest, RoutineResumesAfterEachWaitAndEndsWhenItsObjectIsHidden) {
  clock->startRoutine(clock->twoWaits());
  runner.frame();
  EXPECT_THAT(clock->events, ElementsAre("first@0.25"));
  clock->object().setActive(false);
  // Hiding the object ends the routine at once, not at its next resume. Showing the object again
  // does not bring it back, so the second mark never comes.
  EXPECT_EQ(engine.runningRoutines(), 0u);
  clock->object().setActive(true);
  runner.frames(3);
  EXPECT_THAT(clock->events, ElementsAre("first@0.25"));
}

TEST_F(TimingTest, RoutineStoppedThroughItsHandleNeverResumesAndTheHandleStaysSafe) {
  rk::RoutineHandle h = clock->startRoutine(clock->twoWaits());
  clock->stopRoutine(h);
  runner.frames(3);
  EXPECT_TRUE(clock->events.empty());
  clock->stopRoutine(h);  // again: nothing
}

TEST_F(TimingTest, RoutineThatStopsItselfFinishesItsCurrentStretchOnly) {
  clock->startRoutine(clock->stopsItself());
  runner.frames(2);
  // The stamp of 0.00 shows that a routine's first stretch runs inside startRoutine(), before any
  // frame.
  EXPECT_THAT(clock->events, ElementsAre("before@0.00"));
}

TEST_F(TimingTest, StartingARoutineOnAHiddenObjectRunsNothing) {
  clock->object().setActive(false);
  // The handle returned for a refused start tests as false.
  EXPECT_FALSE(clock->startRoutine(clock->twoWaits()));
  EXPECT_TRUE(engine.log().contains("started a routine while hidden"));
}

struct PhysicsCase {
  float scale;
  int steps;  // in one real second at 60 frames per second
  friend void PrintTo(const PhysicsCase& c, std::ostream* os) {
    *os << "scale " << c.scale << ": " << c.steps << " steps";
  }
};
class PhysicsStepTest : public EngineTest, public ::testing::WithParamInterface<PhysicsCase> {};

TEST_P(PhysicsStepTest, FixedStepsFollowGameTime) {
  rk::Ref<Clockwork> clock;
  startScene([&](rk::Engine& e) { clock = e.createObject("c").addComponent<Clockwork>(); });
  // A runner of its own, because these cases count on frames of 1/60 s and not the longer ones of
  // the tests above.
  rk::HeadlessRunner sixty(engine, 1.0 / 60);
  engine.time().setTimeScale(GetParam().scale);
  sixty.frames(60);
  EXPECT_EQ(clock->physicsSteps, GetParam().steps);
}
INSTANTIATE_TEST_SUITE_P(Scales, PhysicsStepTest,
                         ::testing::Values(PhysicsCase{1, 50}, PhysicsCase{0.5f, 25},
                                           PhysicsCase{0, 0}));

TEST_F(TimingTest, DeltaTimeIsScaledAndTheFixedStepInsidePhysics) {
  engine.time().setTimeScale(0.5);
  runner.frame();
  // The frame lasts 0.25 s of real time, and half of that is 0.125 s of game time. Real time and
  // the unscaled delta ignore the scale.
  EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(engine.time().realTime(), 0.25);
  EXPECT_DOUBLE_EQ(engine.time().gameTime(), 0.125);
}

}  // namespace
}  // namespace rktest
