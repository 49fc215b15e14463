// Loading scenes: when it happens, what goes and what stays.
#include <gmock/gmock.h>

#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class SceneLoadTest : public EngineTest {
 protected:
  std::vector<std::string> journal;
  // Set again each time "first" is built, so after a reload it points to the newest "ads" probe.
  rk::Ref<Probe> survivor;

  void SetUp() override {
    engine.scenes().add("first", [&](rk::Engine& e) {
      auto& keep = e.createObject("ads");
      survivor = addProbe(keep, "ads", journal);
      e.keepAcrossLoads(keep);
      addProbe(e.createObject("level"), "level1", journal);
    });
    engine.scenes().add(
        "second", [&](rk::Engine& e) { addProbe(e.createObject("level"), "level2", journal); });
    ASSERT_TRUE(engine.start());
    runner.frame();
    // Drops what building "first" and its first frame wrote, so each test reads only the events it
    // causes.
    journal.clear();
  }
};

TEST_F(SceneLoadTest, LoadHappensAtTheEndOfTheFrameAndKeepsOnlyMarkedObjects) {
  // This only accepts the request: the name below is still "first" until the frame has run.
  ASSERT_TRUE(engine.loadScene("second"));
  EXPECT_EQ(engine.sceneName(), "first");
  runner.frame();
  EXPECT_EQ(engine.sceneName(), "second");
  // Positions count from 0 in the order the scenes were added.
  EXPECT_EQ(engine.sceneIndex(), 1);
  // Both old objects get their frame hook before the load begins. The old level is then hidden and
  // destroyed before the new one is created, and "ads" gets neither event because it was marked to
  // be kept. "level2" has no frame entry yet, since it was built after the frame hooks ran.
  EXPECT_THAT(journal, ElementsAre("ads.frame", "level1.frame", "level1.hide", "level1.destroy",
                                   "level2.create", "level2.show"));
  EXPECT_TRUE(survivor);
  EXPECT_EQ(engine.roots().size(), 2u);
}

TEST_F(SceneLoadTest, UnknownSceneIsAClearErrorAndTheCurrentSceneRuns) {
  EXPECT_FALSE(engine.loadScene("nowhere"));
  EXPECT_FALSE(engine.loadScene(7));
  runner.frame();
  EXPECT_EQ(engine.sceneName(), "first");
  EXPECT_TRUE(engine.log().contains("there is no scene named \"nowhere\""));
  EXPECT_TRUE(engine.log().contains("there is no scene at position 7"));
  EXPECT_THAT(journal, Contains("level1.frame"));
}

// A source that always fails in prepare(), the step that must succeed before build() may run.
class BrokenScene final : public rk::SceneSource {
 public:
  bool prepare(std::string& error) override {
    error = "broken.json:3: unknown component \"Nope\"";
    return false;
  }
  void build(rk::Engine&) override { ADD_FAILURE() << "built a scene that failed to prepare"; }
};

TEST_F(SceneLoadTest, SceneThatFailsToPrepareLeavesTheRunningSceneUntouched) {
  engine.scenes().add("broken", std::make_shared<BrokenScene>());
  // The name is known, so the request is accepted; the failure comes up only when the frame
  // carries out the load, and is reported in the log.
  ASSERT_TRUE(engine.loadScene("broken"));
  runner.frame();
  EXPECT_EQ(engine.sceneName(), "first");
  EXPECT_TRUE(engine.findByPath("level"));
  EXPECT_TRUE(engine.log().contains("unknown component \"Nope\""));
}

TEST_F(SceneLoadTest, ReloadByPositionRebuildsTheSceneAndResetsItsClock) {
  runner.frames(3);
  EXPECT_GT(engine.time().timeSinceLevelLoad(), 0.9);
  auto oldLevel = engine.findByPath("level");
  ASSERT_TRUE(engine.loadScene(engine.sceneIndex()));
  runner.frame();
  // The old handle reads absent even though a new object now stands at the same path.
  EXPECT_FALSE(oldLevel);
  EXPECT_TRUE(engine.findByPath("level"));
  EXPECT_EQ(engine.time().timeSinceLevelLoad(), 0.0);
  // Only the scene's own clock starts again; game time runs on through the load.
  EXPECT_GT(engine.time().gameTime(), 1.0);
}

TEST_F(SceneLoadTest, SurvivorKeepsItsTimedStepsAcrossALoad) {
  // The step is pending on the kept probe when the load happens. If a load dropped all pending
  // steps, "ads.ping" would never be written.
  survivor->invoke("ping", 0.5);
  engine.loadScene("second");
  runner.frames(3);
  EXPECT_THAT(journal, Contains("ads.ping"));
}

}  // namespace
}  // namespace rktest
