// The game's executable. Without a display it runs headless; its main job is the narrated play
// of career levels by the autopilot (`play`, the default).

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/Events.h"
#include "app/UserSettings.h"
#include "app/hash/StateHash.h"
#include "app/host/GameScenes.h"
#include "app/play/FromStartRunner.h"
#include "app/play/PlayRunner.h"
#include "app/play/PlaySettings.h"
#include "app/play/SceneLookup.h"
#include "app/replay/ReplayCommand.h"
#include "app/scenario/ScenarioReader.h"
#include "app/scenario/ScenarioRunner.h"
#include "app/soak/SoakRunner.h"
#include "engine/HeadlessRunner.h"
#include "engine/ScratchFolder.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/TextFile.h"
#include "engine/scene/SceneLoader.h"
#include "platform/AnalyticsService.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#ifdef RK_HAS_WINDOW
#include "app/window/WindowCommand.h"
#endif

namespace {

// Seconds of simulated time an option may give: beyond a day is a typo, and frame counts stay
// far inside their range.
constexpr double kLongestSeconds = 86400;
// A soak's levels and its first level's number: far past a week of play, and their sum fits.
constexpr int kMostSoakLevels = 1'000'000'000;

// Whole numbers only, written in decimal, that fit: "-1", "1e23" or 2^64 are not altered into
// some other seed.
CLI::Validator seedNumber() {
  return {[](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [at, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || at != end)
              return fmt::format("\"{}\" is not a whole number from 0 to {}", rk::printable(text),
                                 UINT64_MAX);
            return {};
          },
          "0 to 2^64-1"};
}

// A finite number above 0 and at most `most`; "nan" and "inf" are refused (CLI11's PositiveNumber
// lets "nan" through).
CLI::Validator positiveNumber(const std::string& what, double most, const std::string& shown) {
  return {[=](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            const auto [at, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || at != end || !std::isfinite(value) ||
                value <= 0 || value > most)
              return fmt::format("\"{}\" is not {}", rk::printable(text), what);
            return {};
          },
          shown};
}

// Seconds above 0 and at most a day.
CLI::Validator secondsNumber() {
  return positiveNumber(
      fmt::format("a number of seconds above 0 and at most {:.0f}", kLongestSeconds),
      kLongestSeconds, "seconds, above 0, at most 86400");
}

// A headless run's slip shows a fixed date, so that a seeded run prints the same bytes anywhere.
CLI::Validator slipDate() {
  return {[](std::string& text) -> std::string {
            return rk::isSlipDate(text)
                       ? ""
                       : fmt::format("\"{}\" is not a date DD-MM-YYYY", rk::printable(text));
          },
          "DD-MM-YYYY"};
}

// An empty --levels would mean every level.
CLI::Validator nonEmpty() {
  return {[](std::string& text) -> std::string {
            return text.empty() ? "is empty; give a level index like \"5\" or a range like \"0-9\""
                                : "";
          },
          ""};
}

struct Options {
  std::uint64_t seed = 1;
  std::string store;
  bool playerStore = false;
  double maxSeconds = 60;
  std::string levels;  // play: "5" or "0-9"; empty: the scene's own choice
  std::string scene;   // play: empty for the city (or the test level until it exists)
  double levelSeconds = 900;
  std::string date;        // play: the trip slip's date; empty: the session's fixed one
  bool all = false;        // play: every career in order, city, highway, offroad
  bool fromStart = false;  // play: the whole way from the splash, through the menu
  // The window.
  bool window = false;
  double speed = 1;
  std::vector<std::string> screenshots;  // pairs: game time, file
  std::vector<std::string> keys;         // pairs: game time, key name
  std::vector<std::string> shows;        // pairs: game time, object path
  std::vector<std::string> taps;         // pairs: game time, object path
  std::string size;                      // WIDTHxHEIGHT
  bool onlyScreenshots = false;
  long frames = 0;
  bool benchmark = false;
  bool noVsync = false;
  double fixedFrame = 0;
  bool hash = false;       // play: each level's state hash
  std::string traceFile;   // play: every physics step's state hash
  std::string recordFile;  // play: the inputs and step hashes, for `rickshaw replay`
  long recordEvery = 1;    // play --record: every how many steps a hash is kept
};

// Runs a command so that whatever a reader throws ends in one line and the command's exit code
// for bad input, never in an abort that loses what was printed so far.
int guarded(const std::string& what, int badInput, const std::function<int()>& command) {
  try {
    return command();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "error: %s: %s\n", rk::printable(what).c_str(),
                 rk::printable(e.what()).c_str());
  }
  return badInput;
}

// Opens the store the options choose (a demo or a play never touches saved progress unless asked
// to: a scratch store lives in a temporary folder, removed afterwards), and runs `job` on it.
int withStore(const Options& o, const std::function<int(rk::SqliteStore&, bool scratch)>& job) {
  std::optional<rk::ScratchFolder> scratch;
  std::string path = o.store;
  if (path.empty() && o.playerStore) path = rk::SqliteStore::defaultPath();
  if (path.empty()) {
    scratch.emplace("store");
    if (!scratch->made()) return std::fprintf(stderr, "error: %s\n", scratch->error().c_str()), 2;
    path = (scratch->path() / "progress.db").string();
  }
  auto opened = rk::SqliteStore::open(path);
  if (!opened.store) {
    std::fprintf(stderr, "error: %s\n", rk::printable(opened.error).c_str());
    return 1;
  }
  const char* whose = scratch                                  ? " (scratch)"
                      : path == rk::SqliteStore::defaultPath() ? " (the player's own)"
                                                               : "";
  std::printf("progress store: %s%s\n", rk::printable(path).c_str(), whose);
  return job(*opened.store, scratch.has_value());
}

int runDemo(const Options& o) {
  return withStore(o, [&](rk::SqliteStore& store, bool) {
    rk::Engine engine({.seed = o.seed, .store = &store});
    store.setLog(&engine.log());
    rk::Simulation simulation(engine);  // bodies, triggers, vehicles, walkers and movers
    rickshaw::demo::addScenes(engine);
    if (!engine.start()) return 1;
    rk::HeadlessRunner runner(engine);
    if (!runner.runUntil([&] { return engine.device().quitRequested(); }, o.maxSeconds)) {
      std::fprintf(stderr, "error: the demo did not finish within %.0f s\n", o.maxSeconds);
      return 1;
    }
    return 0;
  });
}

// The scene to play: the one asked for, else the city, else (until the city exists) the test level.
std::optional<std::string> sceneToPlay(const Options& o) {
  namespace play = rickshaw::play;
  std::string why;
  if (!o.scene.empty()) {
    auto found = play::findSceneFile(o.scene, RK_SOURCE_DIR, why);
    if (!found) std::fprintf(stderr, "error: --scene: %s\n", why.c_str());
    return found;
  }
  if (auto city = play::findSceneFile(play::kCityScene, RK_SOURCE_DIR, why)) return city;
  std::printf("note: the city (%s) is not there yet; playing the test level %s instead\n",
              play::kCityScene, play::kTestLevelScene);
  auto test = play::findSceneFile(play::kTestLevelScene, RK_SOURCE_DIR, why);
  if (!test) std::fprintf(stderr, "error: %s\n", why.c_str());
  return test;
}

#ifdef RK_HAS_WINDOW
// The window's options shared by `window` and `play --window`; false (said) on a bad one.
bool windowOptions(const Options& o, rickshaw::window::WindowCommandOptions& out) {
  out.frames = o.frames;
  out.benchmark = o.benchmark;
  out.vsync = !o.noVsync && !o.benchmark;  // the benchmark measures frames, not the display
  out.fixedFrame = o.fixedFrame;
  out.seed = o.seed;
  for (std::size_t i = 0; i + 1 < o.screenshots.size(); i += 2) {
    rk::window::Screenshot shot;
    std::string why;
    if (!rickshaw::window::parseScreenshot(o.screenshots[i], o.screenshots[i + 1], shot, why))
      return std::fprintf(stderr, "error: %s\n", why.c_str()), false;
    out.screenshots.push_back(shot);
  }
  for (std::size_t i = 0; i + 1 < o.keys.size(); i += 2) {
    rk::window::KeyPress press;
    std::string why;
    if (!rickshaw::window::parseKeyPress(o.keys[i], o.keys[i + 1], press, why))
      return std::fprintf(stderr, "error: %s\n", why.c_str()), false;
    out.keys.push_back(press);
  }
  for (const auto& [option, pairs] : {std::pair{"--show", &o.shows}, std::pair{"--tap", &o.taps}})
    for (std::size_t i = 0; i + 1 < pairs->size(); i += 2) {
      rickshaw::window::ShowObject show;
      std::string why;
      if (!rickshaw::window::parseShow(option, (*pairs)[i], (*pairs)[i + 1], show, why))
        return std::fprintf(stderr, "error: %s\n", why.c_str()), false;
      out.shows.push_back(show);
    }
  if (!o.size.empty()) {
    std::string why;
    if (!rickshaw::window::parseSize(o.size, out.width, out.height, why))
      return std::fprintf(stderr, "error: %s\n", why.c_str()), false;
  }
  out.drawOnlySaved = o.onlyScreenshots;
  return true;
}

// The player plays the whole game in a window, from the splash, on their own progress store (or
// the --store file); with --scene or --levels, a level of a scene on a scratch store unless told
// another (tests, pictures and benchmarks). Bad options exit 2 before it opens.
int runWindowCommand(const Options& o) {
  rickshaw::window::WindowCommandOptions w;
  if (!windowOptions(o, w)) return 2;
  Options storeOptions = o;
  if (o.scene.empty() && o.levels.empty()) {
    storeOptions.playerStore = true;
    w.playersOwn = o.store.empty();
  } else {
    if (!o.levels.empty()) {
      std::string why;
      const auto range = rickshaw::play::parseLevelRange(o.levels, why);
      if (!range) return std::fprintf(stderr, "error: --levels: %s\n", why.c_str()), 2;
      w.level = range->first;
    }
    const auto scene = sceneToPlay(o);
    if (!scene) return 2;
    w.sceneFile = *scene;
  }
  return withStore(storeOptions, [&](rk::SqliteStore& store, bool scratch) {
    w.unlockFirst = scratch;
    return rickshaw::window::runWindow(w, store);
  });
}
#endif

// Plays career levels with the autopilot, narrated; bad options exit 2 before anything plays.
int runPlay(const Options& o) {
  rickshaw::play::PlayOptions play;
  play.levelSeconds = o.levelSeconds;
  play.seed = o.seed;
  play.date = o.date;
  play.hash = o.hash;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, &std::fclose);
  if (!o.traceFile.empty()) {
    trace.reset(std::fopen(o.traceFile.c_str(), "w"));
    if (!trace)
      return std::fprintf(stderr, "error: --trace-hash: %s cannot be written\n",
                          o.traceFile.c_str()),
             2;
    play.trace = trace.get();
  }
  if (!o.levels.empty()) {
    std::string why;
    play.levels = rickshaw::play::parseLevelRange(o.levels, why);
    if (!play.levels) return std::fprintf(stderr, "error: --levels: %s\n", why.c_str()), 2;
  }
  if (o.all && o.fromStart)
    return std::fprintf(stderr, "error: --all and --from-start are two ways to play; choose one\n"),
           2;
  if (o.all) {
    if (!o.scene.empty() || !o.levels.empty())
      return std::fprintf(stderr,
                          "error: --all plays every level of every career; it takes "
                          "neither --scene nor --levels\n"),
             2;
    namespace careers = rickshaw::play;
    for (const char* career :
         {careers::kCityScene, careers::kHighwayScene, careers::kOffroadScene}) {
      std::string why;
      const auto found = careers::findSceneFile(career, RK_SOURCE_DIR, why);
      if (!found) return std::fprintf(stderr, "error: --all: %s\n", why.c_str()), 2;
      if (play.sceneFile.empty())
        play.sceneFile = *found;
      else
        play.nextScenes.push_back(*found);
    }
  } else if (o.fromStart) {
    // The whole way plays the game's own scenes, as the application registers them.
    if (!o.scene.empty())
      return std::fprintf(stderr,
                          "error: --from-start plays the game's own scenes; leave out "
                          "--scene\n"),
             2;
    play.sceneFile = rickshaw::app::defaultAssetsDir() + "/scenes/city.json";
  } else {
    const auto scene = sceneToPlay(o);
    if (!scene) return 2;
    play.sceneFile = *scene;
  }
  if (o.fromStart && !o.recordFile.empty())
    return std::fprintf(stderr,
                        "error: --record records the levels played by --levels or --all, not the "
                        "menu of --from-start\n"),
           2;
  return withStore(o, [&](rk::SqliteStore& store, bool scratch) {
    if (o.fromStart) return rickshaw::play::FromStartRunner(play, store, stdout, stderr).run();
    play.unlockFirst = scratch;
    auto run = [&](rickshaw::play::PlayOptions& options) {
#ifdef RK_HAS_WINDOW
      if (o.window) {
        rickshaw::window::WindowCommandOptions view;
        if (!windowOptions(o, view)) return 2;
        return rickshaw::window::runPlayInWindow(options, store, o.speed, view);
      }
#endif
      return rickshaw::play::PlayRunner(options, store, stdout, stderr).run();
    };
    if (o.recordFile.empty()) return run(play);
    return rickshaw::replay::recordPlay(play, store, o.recordFile, o.recordEvery, stdout, stderr,
                                        run);
  });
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
    // A scene's play settings lie beside it (city.play.json) and are checked as what they are.
    const bool playSettings = file.size() > 10 && file.ends_with(".play.json");
    const int failed = guarded(file, 1, [&] {
      const auto found =
          playSettings ? rickshaw::play::readPlaySettings(file).errors : loader.load(file).errors;
      for (const auto& e : found) std::printf("%s\n", e.toString().c_str());
      errors += found.size();
      return 0;
    });
    errors += failed;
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

// The monkey soak over every career; a broken invariant exits 1 with what is needed to replay it.
int runSoak(rickshaw::soak::SoakOptions options) {
  namespace play = rickshaw::play;
  for (const char* career :
       {play::kCityScene, play::kHighwayScene, play::kOffroadScene, play::kRaceScene}) {
    std::string why;
    const auto found = play::findSceneFile(career, RK_SOURCE_DIR, why);
    if (!found) return std::fprintf(stderr, "error: soak: %s\n", why.c_str()), 2;
    options.sceneFiles.push_back(*found);
  }
  return rickshaw::soak::SoakRunner(std::move(options), stdout, stderr).run();
}

}  // namespace

int rickshaw::app::runCommandLine(int argc, char** argv, CommandLineRun run) {
  CLI::App app{"Auto-rickshaw driving game"};
  Options o;
  app.add_option("--seed", o.seed, "Random seed of the headless run")
      ->check(seedNumber())
      ->capture_default_str();
  app.add_option("--store", o.store, "Progress store file to use");
  app.add_flag("--player-store", o.playerStore, "Use the player's own progress store");
  app.add_option("--max-seconds", o.maxSeconds, "Give up after this much simulated real time")
      ->check(secondsNumber())
      ->capture_default_str();
  app.add_option("--levels", o.levels, "Play: level indexes, \"5\" or \"0-9\" (default: all)")
      ->check(nonEmpty());
  app.add_option("--scene", o.scene, "Play: scene file (default: assets/scenes/city.json)");
  app.add_flag("--all", o.all, "Play: every career in order (city, highway, offroad), one summary");
  app.add_option("--level-seconds", o.levelSeconds, "Play: give a level up after this much time")
      ->check(secondsNumber())
      ->capture_default_str();
  app.add_option("--date", o.date, "Play: the trip slip's date, DD-MM-YYYY (default: 01-01-2026)")
      ->check(slipDate());
  app.add_flag("--from-start", o.fromStart,
               "Play: start at the splash as a new player and go through the menu to each level");
  app.add_option("--screenshot", o.screenshots,
                 "Window: save the frame at game time T as FILE.png (repeatable)")
      ->expected(2)
      ->type_name("T FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--key", o.keys, "Window: press and let go of KEY at game time T (repeatable)")
      ->expected(2)
      ->type_name("T KEY")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--show", o.shows,
                 "Window: show the scene object at PATH from game time T (repeatable; pictures of "
                 "a panel)")
      ->expected(2)
      ->type_name("T PATH")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--tap", o.taps,
                 "Window: tap the buttons of the scene object at PATH at game time T (repeatable)")
      ->expected(2)
      ->type_name("T PATH")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--size", o.size, "Window: its size in pixels, WIDTHxHEIGHT (default 1280x720)");
  app.add_flag("--only-screenshots", o.onlyScreenshots,
               "Window: draw only the frames saved by --screenshot (quick pictures of a long run)");
  app.add_option("--frames", o.frames, "Window: quit after N frames")->check(CLI::PositiveNumber);
  app.add_flag("--benchmark", o.benchmark,
               "Window: print the median and 99th-percentile frame time and the draw calls");
  app.add_flag("--no-vsync", o.noVsync, "Window: do not wait for the display between frames");
  app.add_option("--fixed-frame", o.fixedFrame,
                 "Window: seconds of game per frame instead of real time (tests)")
      ->check(secondsNumber());
  app.add_flag("--window", o.window, "Play: show the autopilot playing in a window");
  app.add_option("--speed", o.speed, "Play --window: game time per real time")
      ->check(positiveNumber("a number above 0", std::numeric_limits<double>::max(), "above 0"))
      ->capture_default_str();
  auto* window = app.add_subcommand(
      "window", "Play the game in a window from the splash (with --scene or --levels: a level)");
  window->fallthrough();
  // Their options are the main command's, which a subcommand's own help would not list.
  window->footer(
      "Options (rickshaw's own, before or after \"window\"): --scene FILE, --levels N, --store "
      "FILE or --player-store, --size WIDTHxHEIGHT, --screenshot T FILE, --key T KEY, --show T "
      "PATH, --tap T PATH, --fixed-frame S, --frames N, --only-screenshots, --benchmark, "
      "--no-vsync, --seed N. Each is told in: rickshaw --help");
  auto* demo = app.add_subcommand("demo", "Run the built-in headless demo");
  auto* play =
      app.add_subcommand("play", "Play career levels with the autopilot, narrated (the default)");
  play->fallthrough();  // its options are the main ones, so they also work without the subcommand
  play->footer(
      "Options (rickshaw's own, before or after \"play\"): --levels N or A-B, --scene FILE, "
      "--all, --from-start, --seed N, --store FILE or --player-store, --level-seconds S, --date "
      "DD-MM-YYYY, --hash, --trace-hash FILE, --record FILE, --window (with --speed and the "
      "window's options). Each is told in: rickshaw --help");
  std::vector<std::string> sceneFiles;
  auto* check = app.add_subcommand("check", "Check scene files and report every error");
  check->add_option("files", sceneFiles, "Scene files")->required();
  auto* events = app.add_subcommand("events", "List the recorded analytics events");
  std::string eventsFile = rk::analyticsService::defaultPath();
  events->add_option("--file", eventsFile, "Event journal to read")->capture_default_str();
  std::string scenarioFile;
  auto* scenario = app.add_subcommand("scenario", "Play a scenario file and check what it expects");
  scenario->add_option("file", scenarioFile, "Scenario file")->required();
  app.add_flag("--hash", o.hash, "Play: print each level's state hash");
  app.add_option("--trace-hash", o.traceFile, "Play: write every physics step's state hash here");
  app.add_option("--record", o.recordFile,
                 "Play: write the player's inputs and the step hashes here, for replay");
  app.add_option("--record-every", o.recordEvery,
                 "Play --record: keep the hash of every N-th physics step (and each level's last)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  std::string replayPath;
  auto* replay = app.add_subcommand(
      "replay", "Play a recorded play back headless and check every recorded state hash");
  replay->add_option("file", replayPath, "Replay file (written by play --record)")->required();
  std::vector<std::string> traces;
  auto* traceDiff = app.add_subcommand(
      "trace-diff", "Compare two state-hash traces: the first differing step and what differs");
  traceDiff->add_option("traces", traces, "Two trace files")->required()->expected(2);
  rickshaw::soak::SoakOptions soakOptions;
  auto* soak = app.add_subcommand(
      "soak", "Play random levels with a careless player's mistakes, checking the invariants");
  // Both bounded, so that the last level's number (--from + --levels - 1) is a number.
  soak->add_option("--levels", soakOptions.levels, "Levels to play")
      ->check(CLI::Range(1, kMostSoakLevels))
      ->capture_default_str();
  soak->add_option("--seed", soakOptions.seed, "The soak's seed")
      ->check(seedNumber())
      ->capture_default_str();
  soak->add_option("--from", soakOptions.from, "First level's number in the seed's sequence")
      ->check(CLI::Range(0, kMostSoakLevels));
  soak->add_option("--level-seconds", soakOptions.levelSeconds,
                   "A level with no outcome after this much time is stuck")
      ->check(secondsNumber())
      ->capture_default_str();
  soak->add_option("--out", soakOptions.failureFolder,
                   "Folder of the scenario file written when an invariant breaks")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);  // prints the help or the mistake
    return rc == 0 ? 0 : 2;      // a bad command line exits 2, like a bad file
  }
  // What the options' checks let through is a number the commands can use (the command-line
  // fuzzer stops here).
  assert(std::isfinite(o.speed) && std::isfinite(o.fixedFrame) && std::isfinite(o.maxSeconds) &&
         std::isfinite(o.levelSeconds) && std::isfinite(soakOptions.levelSeconds));
  assert(soakOptions.from <= std::numeric_limits<int>::max() - soakOptions.levels);
  if (run == CommandLineRun::parseOnly) return 0;
  if (scenario->parsed())
    return guarded(scenarioFile, 2, [&] { return runScenario(scenarioFile); });
  if (replay->parsed())
    return guarded(replayPath, 2, [&] {
      return rickshaw::replay::replayFile(replayPath, RK_SOURCE_DIR, stdout, stderr);
    });
  if (soak->parsed()) return guarded("soak", 2, [&] { return runSoak(soakOptions); });
  if (traceDiff->parsed()) {
    const auto differs = rickshaw::hash::compareTraces(traces[0], traces[1]);
    std::printf("%s\n", differs.value_or("the traces agree at every step").c_str());
    return differs ? 1 : 0;
  }
  if (*check) return runCheck(sceneFiles);
  if (events->parsed())
    return guarded(eventsFile, 1, [&] { return rickshaw::app::listEvents(eventsFile); });
  // The game itself reads the player's settings; checks and scenarios stay reproducible.
  rickshaw::app::readUserSettings();
  if (demo->parsed()) return guarded("demo", 1, [&] { return runDemo(o); });
  if (window->parsed()) {
#ifdef RK_HAS_WINDOW
    return runWindowCommand(o);
#else
    std::fprintf(stderr, "error: this build has no window (configured with RK_WINDOW off)\n");
    return 2;
#endif
  }
#ifndef RK_HAS_WINDOW
  if (o.window)
    return std::fprintf(stderr,
                        "error: this build has no window (configured with RK_WINDOW off)\n"),
           2;
#endif
  (void)play;
  return guarded(o.scene.empty() ? "play" : o.scene, 2, [&] { return runPlay(o); });
}

#ifndef RK_COMMAND_LINE_ONLY
int main(int argc, char** argv) {
  return rickshaw::app::runCommandLine(argc, argv, rickshaw::app::CommandLineRun::whole);
}
#endif
