// The game's executable. Without a display it runs headless; for now its main job is the
// built-in demo.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <fmt/format.h>

#include "app/Demo.h"
#include "app/Events.h"
#include "app/scenario/ScenarioReader.h"
#include "app/scenario/ScenarioRunner.h"
#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneLoader.h"
#include "platform/Engine.h"
#include "services/analyticsService.h"

namespace {

struct Options {
  std::uint64_t seed = 1;
  std::string store;
  bool playerStore = false;
  double maxSeconds = 60;
};

// A demo never touches saved progress unless asked to.
std::string chooseStorePath(const Options& o, std::filesystem::path& scratch) {
  if (!o.store.empty()) return o.store;
  if (o.playerStore) return rk::SqliteStore::defaultPath();
  scratch = std::filesystem::temp_directory_path() /
            fmt::format("rickshaw-demo-{}", static_cast<long>(::getpid()));
  return (scratch / "progress.db").string();
}

int runDemo(const Options& o) {
  std::filesystem::path scratch;
  const std::string path = chooseStorePath(o, scratch);
  auto opened = rk::SqliteStore::open(path);
  if (!opened.store) {
    std::fprintf(stderr, "error: %s\n", opened.error.c_str());
    return 1;
  }
  std::printf("progress store: %s%s\n", path.c_str(), scratch.empty() ? "" : " (scratch)");
  int rc = 0;
  {
    rk::Engine engine({.seed = o.seed, .store = opened.store.get()});
    opened.store->setLog(&engine.log());
    rk::Simulation simulation(engine);  // bodies, triggers, vehicles, walkers and movers
    rickshaw::demo::addScenes(engine);
    if (!engine.start()) return 1;
    rk::HeadlessRunner runner(engine);
    if (!runner.runUntil([&] { return engine.device().quitRequested(); }, o.maxSeconds)) {
      std::fprintf(stderr, "error: the demo did not finish within %.0f s\n", o.maxSeconds);
      rc = 1;
    }
  }
  opened.store.reset();
  if (!scratch.empty()) std::filesystem::remove_all(scratch);
  return rc;
}

// Checks scene files against the component registry and the scene contracts; every error of
// every file is printed, one per line.
int runCheck(const std::vector<std::string>& files) {
  // The engine registers its own component types when it starts.
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  const rk::scene::SceneLoader loader;
  std::size_t errors = 0;
  for (const auto& file : files) {
    const auto result = loader.load(file);
    for (const auto& e : result.errors) std::printf("%s\n", e.toString().c_str());
    errors += result.errors.size();
  }
  std::printf("%zu scene file%s checked, %zu error%s\n", files.size(), files.size() == 1 ? "" : "s",
              errors, errors == 1 ? "" : "s");
  return errors == 0 ? 0 : 1;
}

// Plays a scenario file; a file with mistakes is reported whole and nothing runs.
int runScenario(const std::string& file) {
  const auto read = rickshaw::scenario::readScenario(file);
  for (const auto& e : read.errors) std::fprintf(stderr, "%s\n", e.toString().c_str());
  if (!read.errors.empty()) return 2;
  return rickshaw::scenario::ScenarioRunner(read.scenario, stdout, stderr).run();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Auto-rickshaw driving game"};
  Options o;
  app.add_option("--seed", o.seed, "Random seed of the headless run")->capture_default_str();
  app.add_option("--store", o.store, "Progress store file to use");
  app.add_flag("--player-store", o.playerStore, "Use the player's own progress store");
  app.add_option("--max-seconds", o.maxSeconds, "Give up after this much simulated real time")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  auto* demo = app.add_subcommand("demo", "Run the built-in headless demo (the default)");
  (void)demo;
  std::vector<std::string> sceneFiles;
  auto* check = app.add_subcommand("check", "Check scene files and report every error");
  check->add_option("files", sceneFiles, "Scene files")->required();
  auto* events = app.add_subcommand("events", "List the recorded analytics events");
  std::string eventsFile = rickshaw::analyticsService::defaultPath();
  events->add_option("--file", eventsFile, "Event journal to read")->capture_default_str();
  std::string scenarioFile;
  auto* scenario = app.add_subcommand("scenario", "Play a scenario file and check what it expects");
  scenario->add_option("file", scenarioFile, "Scenario file")->required();
  CLI11_PARSE(app, argc, argv);
  if (scenario->parsed()) return runScenario(scenarioFile);
  if (*check) return runCheck(sceneFiles);
  if (events->parsed()) return rickshaw::app::listEvents(eventsFile);
  return runDemo(o);
}
