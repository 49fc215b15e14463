#pragma once
// A game host without physics, the advertising bridge booted in a first scene (as the splash scene
// does) and driving scenes built in code, with every field the gameplay controller needs.
// Analytics go to a temporary folder of the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "services/AdsManager.h"

namespace rktest {

// A temporary folder named after the running test.
std::filesystem::path testFolder(const std::string& prefix);

class LevelTest : public ::testing::Test {
 protected:
  std::filesystem::path folder = testFolder("rickshaw-level-");
  rk::MemoryStore store;
  rickshaw::host::GameHost host{
      store, {.seed = 7, .physics = false, .analyticsFile = (folder / "events.jsonl").string()}};
  rk::Engine& engine = host.engine();
  rk::HeadlessRunner runner{engine, 0.25};  // coarse frames keep the arithmetic exact
  float sceneFill = 0.4f;                   // the gauge as the driving scenes set it up
  // Builds more of each driving scene, after the controller's part (a fuel station, say).
  std::function<void(rk::Engine&)> moreScene;

  void SetUp() override;
  void TearDown() override;

  // Loads a driving scene (or "mainmenu") and runs the frame that builds it: the controller has
  // done its set-up, the scene's first frame comes next.
  void play(const std::string& scene);
  rickshaw::gameplay& level() { return *rickshaw::gameplay::instace; }
  rickshaw::AdsManager& bridge() { return *rickshaw::AdsManager::Instance; }
  float fill() { return level().fuelImg->fillAmount; }
  static bool shown(const rk::Ref<rk::SceneObject>& o) { return o && o->activeInHierarchy(); }
  // The names in the analytics journal, oldest first.
  std::vector<std::string> events() const;
  std::filesystem::path eventsFile() const { return folder / "events.jsonl"; }
  // Runs until the whole frame holds `done`, or fails the test after `maxRealSeconds`.
  void runUntil(const std::function<bool()>& done, double maxRealSeconds, const char* what);
  // Asks for a rewarded video as the gameplay panels' video buttons do, and lets it play to its
  // end at its real length (the bridge's video must have loaded).
  void watchVideoToItsEnd();
};

void buildDrivingScene(rk::Engine& e, float fill);

}  // namespace rktest
