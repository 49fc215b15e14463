// Route lines, the goal arrow, per-level switches and the trip-distance meter.
#include <gmock/gmock.h>

#include "level/levels_Things.h"
#include "rides/arrowPointer.h"
#include "rides/distanceCalculator.h"
#include "rides/drawPath.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using rickshaw::arrowPointer;
using rickshaw::distanceCalculator;
using rickshaw::drawPath;
using rickshaw::levels_Things;

// Holds a hidden stage with a drawPath on it, so that each test chooses the moment the route
// starts.
class RouteTest : public EngineTest {
 protected:
  rk::Ref<rk::SceneObject> stage;
  rk::Ref<drawPath> route;
  // Same objects in the same order as the route's checkpoints, so corners[i] is checkpoint i.
  // Tests move or destroy them through this list.
  std::vector<rk::Ref<rk::SceneObject>> corners;

  // The points are captured by value, so the builder has its own copy; the members are reached
  // through this.
  void build(std::vector<rk::Vec3> points) {
    startScene([&, points](rk::Engine& e) {
      stage = e.createObject("stage");
      // Hidden before the component is added, so the route does not start along with the scene.
      stage->setActive(false);
      route = stage->addComponent<drawPath>();
      for (auto p : points) {
        auto& c = e.createObject("corner");
        c.transform().setPosition(p);
        route->checkpoints.push_back(c);
        corners.push_back(c);
      }
    });
  }
};

// Checks come both before and after the frame that follows setActive, which pins the drawing to
// the stage's start and not to the call that shows it.
TEST_F(RouteTest, LineIsDrawnOnceOnTheMiniMapThroughTheCheckpointsInOrder) {
  build({{0, 0, 0}, {0, 0, 50}, {30, 0, 50}});
  runner.frame();
  EXPECT_FALSE(engine.findWithTag("path")) << "no line before the stage is shown";
  stage->setActive(true);
  EXPECT_FALSE(engine.findWithTag("path")) << "drawn when the stage starts, not when shown";
  runner.frame();
  auto line = engine.findWithTag("path");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layer(), "MiniMap");
  // The line is a root object, not a child of the stage, so it has to be found by its tag.
  EXPECT_FALSE(line->parent());
  auto renderer = line->getComponent<rk::LineRenderer>();
  EXPECT_EQ(renderer->startWidth, 4);
  EXPECT_EQ(renderer->endWidth, 4);
  EXPECT_THAT(renderer->positions,
              ::testing::ElementsAre(rk::Vec3{0, 0, 0}, rk::Vec3{0, 0, 50}, rk::Vec3{30, 0, 50}));
  // Moving a checkpoint after drawing shows that positions are copied once and not followed. The
  // extra frames also give a second line the chance to appear, which the count at the end rules
  // out.
  corners[1]->transform().setPosition({9, 9, 9});
  runner.frames(2);
  EXPECT_EQ(renderer->positions[1], (rk::Vec3{0, 0, 50})) << "the line keeps its first positions";
  EXPECT_EQ(engine.findAllWithTag("path").size(), 1u);
}

// The stage is shown in the step that ends the one before, whose stop is destroyed at the end of
// that frame: the line still starts at that stop.
TEST_F(RouteTest, LineStartsAtTheStopJustLeft) {
  build({{0, 0, 0}, {0, 0, 50}, {30, 0, 50}});
  runner.frame();
  // As the end of boarding does, inside a frame: the next stage shows, the stop goes.
  std::vector<std::string> journal;
  auto& ride = addProbe(engine.createObject("ride"), "ride", journal);
  // The callback runs on each frame, so it returns early once the stage is shown; otherwise the
  // second frame would destroy a stop that is already gone.
  ride.onFrameDo = [&](Probe&) {
    if (stage->activeSelf()) return;
    stage->setActive(true);
    engine.destroy(corners[0]);
  };
  // Over these two frames the probe acts, the stop is removed and the line is drawn. The assertion
  // after them makes sure the stop really is gone, since a surviving one would prove nothing.
  runner.frames(2);
  ASSERT_FALSE(corners[0]);
  auto line = engine.findWithTag("path");
  ASSERT_TRUE(line);
  EXPECT_THAT(line->getComponent<rk::LineRenderer>()->positions,
              ::testing::ElementsAre(rk::Vec3{0, 0, 0}, rk::Vec3{0, 0, 50}, rk::Vec3{30, 0, 50}));
  EXPECT_FALSE(engine.log().contains("route line"));
}

// A point gone before the stage shows is left out, with a warning naming the route.
TEST_F(RouteTest, APointGoneBeforeTheStageShowsIsWarnedAbout) {
  build({{0, 0, 0}, {0, 0, 50}});
  // Unlike the test above, a whole frame passes between this and showing the stage, so the removal
  // is complete before the route can look at the point.
  engine.destroy(corners[0]);
  runner.frame();
  stage->setActive(true);
  runner.frame();
  auto line = engine.findWithTag("path");
  ASSERT_TRUE(line);
  // The missing point leaves no gap or zero entry: the second checkpoint moves up to index 0. The
  // warning still counts by the checkpoint list, so it names 0 as well.
  EXPECT_THAT(line->getComponent<rk::LineRenderer>()->positions,
              ::testing::ElementsAre(rk::Vec3{0, 0, 50}));
  EXPECT_TRUE(engine.log().contains("route line of 'stage': checkpoint 0 is gone"));
}

// An empty route still creates its tagged object, with no positions, so code that removes the line
// by tag finds one to remove.
TEST_F(RouteTest, RouteWithoutCheckpointsStillLeavesALineToRemove) {
  build({});
  stage->setActive(true);
  runner.frame();
  auto line = engine.findWithTag("path");
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->getComponent<rk::LineRenderer>()->positions.empty());
  engine.destroy(line);
  // Destruction takes effect with the frame, so the tag is looked up after it.
  runner.frame();
  EXPECT_FALSE(engine.findWithTag("path"));
}

TEST_F(EngineTest, ArrowTurnsTowardTheShownTargetAndKeepsItsRotationWithoutOne) {
  rk::Ref<rk::SceneObject> arrow, target;
  startScene([&](rk::Engine& e) {
    arrow = e.createObject("arrow");
    arrow->addComponent<arrowPointer>();
    // A 45 degree turn about y points forward at (0.707, 0, 0.707), the square root of one half
    // checked below. It differs from the unturned direction and from the one to the target, so an
    // arrow that was reset or turned would show.
    arrow->transform().setEulerAngles({0, 45, 0});
    target = e.createObject("goal");
    target->setTag("target");
    target->transform().setPosition({-10, 0, 0});
    // The target exists and carries its tag from the start, so these first frames show that a
    // hidden target does not count.
    target->setActive(false);
  });
  runner.frames(2);
  const rk::Vec3 still = arrow->transform().forward();
  EXPECT_NEAR(still.x, std::sqrt(0.5f), 1e-4) << "no target: the arrow keeps its rotation";
  target->setActive(true);
  // One frame is enough for the full turn to (-1, 0, 0), so the arrow snaps to the target and does
  // not ease toward it.
  runner.frame();
  const rk::Vec3 f = arrow->transform().forward();
  EXPECT_NEAR(f.x, -1, 1e-4);
  EXPECT_NEAR(f.z, 0, 1e-4);
}

// The switches work in two steps: startObj is shown inside the setActive call, while the activate
// and de_activate lists wait for the level's first frame. The checks between the two calls keep
// these apart.
TEST_F(EngineTest, LevelSwitchesRunWhenTheLevelIsFirstShownNotAtSceneLoad) {
  rk::Ref<rk::SceneObject> level, startObj, on, off;
  startScene([&](rk::Engine& e) {
    startObj = e.createObject("startObj");
    startObj->setActive(false);
    on = e.createObject("on");
    on->setActive(false);
    off = e.createObject("off");
    level = e.createObject("level3");
    // Hidden before levels_Things is added, so neither step runs while the scene loads.
    level->setActive(false);
    auto& things = level->addComponent<levels_Things>();
    things.startObj = startObj;
    things.activate = {on};
    things.de_activate = {off};
  });
  runner.frames(2);
  EXPECT_FALSE(startObj->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  level->setActive(true);
  EXPECT_TRUE(startObj->activeSelf()) << "shown as soon as the level is";
  EXPECT_FALSE(on->activeSelf()) << "the lists wait for the first frame";
  runner.frame();
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

class MeterTest : public EngineTest {
 protected:
  rk::Ref<distanceCalculator> meter;
  // The flag is static and survives a scene change, so it is set before the scene starts; the
  // first frame then lets the meter turn it off.
  void SetUp() override {
    distanceCalculator::start_Calculate = true;  // as if the last scene ended mid-ride
    startScene(
        [&](rk::Engine& e) { meter = e.createObject("meter").addComponent<distanceCalculator>(); });
    runner.frame();
  }
  // The order matters: savePos takes the starting point as the new baseline before counting
  // begins, so the jump to from is not measured. The half second gives the meter time to sample
  // the new position before it is switched off.
  void ride(rk::Vec3 from, rk::Vec3 to) {
    meter->transform().setPosition(from);
    meter->savePos();
    distanceCalculator::start_Calculate = true;
    meter->transform().setPosition(to);
    runner.runFor(0.5);
    distanceCalculator::start_Calculate = false;
  }
};

TEST_F(MeterTest, SumsTheRidesAndIgnoresDrivingBetweenThem) {
  EXPECT_FALSE(distanceCalculator::start_Calculate) << "a new scene starts with the meter off";
  EXPECT_EQ(distanceCalculator::instance, meter);
  ride({0, 0, 0}, {1200, 0, 0});
  // This empty stretch is 7800 units long and would add 7.8 km if it were counted, either while
  // the meter is off or at the start of the next ride.
  meter->transform().setPosition({9000, 0, 0});  // empty rickshaw to the next pickup
  runner.runFor(2);
  ride({9000, 0, 0}, {9000, 0, 2300});
  // 1200 and 2300 units are summed and given in thousands: 1.2 + 2.3 = 3.5.
  EXPECT_NEAR(meter->distanceTraveled, 3.5, 1e-9);
}

}  // namespace
}  // namespace rktest
