// The game's executable. Without a display it runs headless; for now its main job is the
// built-in demo.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <fmt/format.h>

#include "app/Demo.h"
#include "app/Events.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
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
  auto* events = app.add_subcommand("events", "List the recorded analytics events");
  std::string eventsFile = rickshaw::analyticsService::defaultPath();
  events->add_option("--file", eventsFile, "Event journal to read")->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  if (events->parsed()) return rickshaw::app::listEvents(eventsFile);
  return runDemo(o);
}
