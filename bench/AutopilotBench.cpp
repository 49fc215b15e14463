// The headless run with the autopilot at the wheel: game seconds simulated per wall-clock second
// while it drives the test track from the start to the goal, again and again; and while it plays
// the test level whole, narrated, as `rickshaw play` does (scene load included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/play/PlayRunner.h"
#include "autopilot/Autopilot.h"
#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace {

constexpr double kFrame = 0.02;  // one physics step per frame, as the scenario runner plays

void BM_AutopilotDrivesTheTrack(benchmark::State& state) {
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  rk::Simulation simulation(engine);
  rk::HeadlessRunner runner(engine, kFrame);
  engine.scenes().add("track", std::make_shared<rk::scene::SceneFileSource>(
                                   std::string(RK_SOURCE_DIR) + "/tests/autopilot/track.json"));
  if (!engine.start("track")) return state.SkipWithError("the track does not load");
  runner.frames(2);
  const rk::Vec3 start = engine.findByPath("start")->transform().position();
  const rk::Vec3 goal = engine.findByPath("goal")->transform().position();
  double gameSeconds = 0;
  for (auto _ : state) {
    auto& rickshaw = *rk::VehicleController::current;
    rickshaw.transform().setPosition(start);
    rickshaw.transform().setRotation(rk::Quat{1, 0, 0, 0});
    rickshaw.body()->setVelocity({0, 0, 0});
    rickshaw::autopilot::Autopilot pilot(engine, {});
    for (int i = 0; i < 3000; ++i) {
      pilot.update(kFrame);
      runner.frame();
      gameSeconds += kFrame;
      const rk::Vec3 at = rickshaw.transform().position();
      if (std::hypot(at.x - goal.x, at.z - goal.z) < 3 && std::abs(rickshaw.speed()) < 0.2f) break;
    }
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotDrivesTheTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Career levels `level` to `last` played whole by the autopilot, narrated, scene loads included;
// the scene file is `root` followed by `scene`.
void playLevel(benchmark::State& state, const std::string& scene, int level, int last = -1,
               const std::string& root = RK_SOURCE_DIR) {
  std::FILE* quiet = std::fopen("/dev/null", "w");
  double gameSeconds = 0;
  for (auto _ : state) {
    rk::MemoryStore store;
    rickshaw::play::PlayOptions options;
    options.sceneFile = root + scene;
    options.levels = rickshaw::play::LevelRange{level, last < 0 ? level : last};
    options.unlockFirst = true;
    rickshaw::play::PlayRunner runner(options, store, quiet, quiet);
    if (runner.run() != 0) return state.SkipWithError("the autopilot did not win the level");
    for (const auto& r : runner.results()) gameSeconds += r.gameSeconds;
  }
  std::fclose(quiet);
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void BM_AutopilotPlaysTheTestLevel(benchmark::State& state) {
  playLevel(state, "/tests/rides/scenes/two_rides.json", 5);
}
BENCHMARK(BM_AutopilotPlaysTheTestLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// City level index 5: refuel, two rides and the parking slot.
void BM_AutopilotPlaysCityLevel6(benchmark::State& state) {
  playLevel(state, "/assets/scenes/city.json", 5);
}
BENCHMARK(BM_AutopilotPlaysCityLevel6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same level in a copy of the city without its traffic and pedestrians: what they cost.
void BM_AutopilotPlaysCityLevel6WithoutTrafficOrPedestrians(benchmark::State& state) {
  const std::filesystem::path scenes = std::string(RK_SOURCE_DIR) + "/assets/scenes";
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("rickshaw-still-city-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  nlohmann::json city = nlohmann::json::parse(std::ifstream(scenes / "city.json"));
  city["catalog"] = (scenes.parent_path() / "catalog.json").string();
  nlohmann::json still = nlohmann::json::array();
  for (const auto& o : city["objects"])
    if (o.value("name", "") != "traffic" && o.value("name", "") != "pedestrians")
      still.push_back(o);
  city["objects"] = still;
  std::ofstream(folder / "city.json") << city.dump();
  std::filesystem::copy_file(scenes / "city.play.json", folder / "city.play.json");
  playLevel(state, (folder / "city.json").string(), 5, -1, "");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutopilotPlaysCityLevel6WithoutTrafficOrPedestrians)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Highway level index 9: refuel, two rides (the second 2 km) and the parking slot.
void BM_AutopilotPlaysHighwayLevel10(benchmark::State& state) {
  playLevel(state, "/assets/scenes/highway.json", 9);
}
BENCHMARK(BM_AutopilotPlaysHighwayLevel10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Offroad level index 4: refuel, two rides over the hills and the ford, and the parking slot.
void BM_AutopilotPlaysOffroadLevel5(benchmark::State& state) {
  playLevel(state, "/assets/scenes/offroad.json", 4);
}
BENCHMARK(BM_AutopilotPlaysOffroadLevel5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The five races in a row from a fresh store, each unlocked by winning the one before.
void BM_AutopilotRacesAllFive(benchmark::State& state) {
  playLevel(state, "/assets/scenes/multiPlayer.json", 0, 4);
}
BENCHMARK(BM_AutopilotRacesAllFive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
