#pragma once
// A game host with a driving scene, physics and navigation in the headless runner at 0.02 s frames,
// a boot scene holding the advertising bridge, the analytics journal in a temporary folder, and the
// steps that play a ride by placing the rickshaw into each stop's volume in turn.

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/host/GameHost.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "rides/notificationView.h"
#include "rides/passengerBehaviour.h"
#include "rides/readyToGo.h"
#include "rides/readyToSit.h"
#include "state/menuManager.h"

namespace rktest {

constexpr double kFrame = 0.021;  // one frame of slack on every timed step

class RideHarness : public ::testing::Test {
 protected:
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rickshaw-rides-" + std::to_string(::getpid()));
  rk::MemoryStore store;
  rickshaw::host::GameHost host{
      store, {.seed = 11, .physics = false, .analyticsFile = (folder / "events.jsonl").string()}};
  rk::Engine& engine = host.engine();
  rk::HeadlessRunner runner{engine, 0.02};  // one physics step a frame
  std::string levelPath;                    // the shown level's object, e.g. "levels/level5"

  // Registers the boot scene and "city" from `cityFile`, unless `addScenes` does it instead.
  // Without physics no body moves, no volume fires and no navigation mesh is built.
  void startEngine(const std::string& cityFile, std::function<void(rk::Engine&)> addScenes = {},
                   bool physics = true) {
    if (physics) host.startSimulation();
    if (addScenes) {
      addScenes(engine);
    } else {
      rickshaw::host::addBootScene(engine);
      engine.scenes().add("city", std::make_shared<rk::scene::SceneFileSource>(cityFile));
    }
    ASSERT_TRUE(host.boot(runner));
  }
  // Loads the level and runs the frame that builds it; its first frame comes next.
  void loadScene(const std::string& name) {
    engine.loadScene(name);
    runner.frame();
    ASSERT_EQ(engine.sceneName(), name) << engine.log().lines().back().text;
  }
  void loadCity() { loadScene("city"); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  rk::SceneObject& at(const std::string& path) {
    auto o = engine.findByPath(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return *o;
  }
  bool shown(const std::string& path) {
    auto o = engine.findByPath(path);
    return o && o->activeInHierarchy();
  }
  double now() const { return engine.time().timeSinceLevelLoad(); }
  // Runs until `done` holds and returns the scene time it first held at.
  double until(const std::function<bool()>& done, const char* what, double limit = 60) {
    if (!runner.runUntil(done, limit)) ADD_FAILURE() << "never happened: " << what;
    return now();
  }
  rickshaw::gameplay& level() { return *rickshaw::gameplay::instace; }
  rk::SceneObject& rickshaw() { return level().myPlayer->object(); }
  std::string tip() { return rickshaw::notificationView::instance->description->text; }
  bool drawn(const std::string& path) {
    auto r = at(path).getComponent<rk::Renderer>();
    return r && r->enabled();
  }
  // What a test harness may do and a player cannot: move the rickshaw. It hops to a spot short of
  // the stop, stays long enough for the trip meter to sample it, then enters the stop's volume.
  void driveInto(const std::string& volume) {
    const rk::Vec3 goal = at(volume).transform().position() + rk::Vec3{0, 0.3f, 0};
    const rk::Vec3 from = rickshaw().transform().position();
    const rk::Vec3 approach = goal - glm::normalize(goal - from) * 8.0f;
    rickshaw().transform().setPosition({approach.x, goal.y, approach.z});
    runner.runFor(0.6);
    rickshaw().transform().setPosition(goal);
  }

  // Boarding: parked on the marker for 9 s, then the drop point shows.
  // One of the point's waiting passengers has climbed in (and is hidden).
  bool firstPassengerIn(const std::string& pickup) {
    auto point = engine.findByPath(pickup);
    if (!point) return false;
    for (auto& p : point->getComponentsInChildren<rickshaw::passengerBehaviour>())
      if (p->isOnce && !p->object().activeSelf()) return true;
    return false;
  }

  void board(const std::string& ride) {
    SCOPED_TRACE("boarding, ride " + ride);
    const std::string pickup = levelPath + "/pickup" + ride;
    const std::string drop = levelPath + "/drop" + ride;
    const std::string seated = rickshaw().path();
    driveInto(pickup + "/volume");
    const double entered =
        until([&] { return rickshaw::readyToSit::instance->isReached; }, "entry", 2);
    EXPECT_FALSE(level().myPlayer->engineRunning);
    // The first passenger walks over and climbs in well before the rickshaw leaves.
    until([&] { return firstPassengerIn(pickup); }, "a passenger climbing in", 8.5);
    until([&] { return shown(drop); }, "the end of boarding", 12);
    EXPECT_NEAR(now() - entered, 9, kFrame);
    EXPECT_EQ(tip(), "Now go and drop the passengers at their destination.");
    EXPECT_TRUE(level().myPlayer->engineRunning);
    EXPECT_TRUE(drawn(seated + "/seatedA") && drawn(seated + "/seatedB"));
    runner.frame();
    EXPECT_FALSE(engine.findByPath(pickup)) << "a finished pickup point removes itself";
  }

  // Drop-off: the passengers get out one after the other; 7 s later the level goes on.
  void dropOff(const std::string& ride) {
    SCOPED_TRACE("drop-off, ride " + ride);
    const std::string drop = levelPath + "/drop" + ride;
    const std::string seated = rickshaw().path();
    driveInto(drop + "/volume");
    const double entered =
        until([&] { return rickshaw::readyToGo::instance->reached; }, "entry", 2);
    EXPECT_FALSE(drawn(seated + "/seatedA"));
    EXPECT_TRUE(shown(drop + "/walkerB"));
    EXPECT_FALSE(shown(drop + "/walkerA"));
    until([&] { return shown(drop + "/walkerA"); }, "the second passenger out", 3);
    EXPECT_NEAR(now() - entered, 2, kFrame);
    // The last ride's drop point removes itself in the step that ends the drop-off.
    const rk::Ref<rickshaw::readyToGo> stop = rickshaw::readyToGo::instance;
    until([&] { return !stop || !stop->reached; }, "the end of the drop-off", 6);
    EXPECT_NEAR(now() - entered, 7, kFrame);
  }
};

}  // namespace rktest
