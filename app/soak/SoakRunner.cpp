#include "app/soak/SoakRunner.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "app/play/CareerSelection.h"
#include "app/play/Narrator.h"
#include "app/play/PlaySettings.h"
#include "app/play/SceneLookup.h"
#include "app/session/HeadlessSession.h"
#include "app/soak/SoakInvariants.h"
#include "app/soak/SoakMistakes.h"
#include "autopilot/Autopilot.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Vehicle.h"
#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw::soak {

namespace {

constexpr double kFrame = 0.02;
constexpr std::size_t kLastEvents = 25;
constexpr int kMostRestarts = 2;     // per level, so that it ends
constexpr double kAfterOutcome = 5;  // seconds watched after the outcome shows
constexpr int kStalledFrames =
    250;  // frames without game time passing: the player looks for a way on

const std::vector<const char*>& storedKeys() {
  static const std::vector<const char*> keys = {
      key::cash,          key::currentPlayer, key::rickshaw1,         key::rickshaw2,
      key::rickshaw3,     key::rickshaw4,     key::rickshaw5,         key::levels,
      key::highwaylevels, key::offroadLevels, key::multiPlayerLevels, key::once};
  return keys;
}

const char* ownedKey(int rickshaw) {
  static const char* const keys[] = {key::rickshaw1, key::rickshaw2, key::rickshaw3, key::rickshaw4,
                                     key::rickshaw5};
  return keys[rickshaw - 1];
}

}  // namespace

// One career the soak draws from.
struct SoakCareer {
  std::string file;
  std::string scene;
  play::PlaySettings settings;
  nlohmann::json autopilot;  // the play settings' own, for a scenario file
  int levels = 0;
};

struct SoakRunner::Level {
  const SoakCareer* career = nullptr;
  int index = 0;
  std::map<std::string, int> store;  // as the level started
  nlohmann::json selection;
  nlohmann::json steps = nlohmann::json::array();
  double lastStep = 0;  // game time of the last step written
};

SoakRunner::SoakRunner(SoakOptions options, std::FILE* out, std::FILE* err)
    : options_(std::move(options)), out_(out), err_(err) {}

SoakRunner::~SoakRunner() = default;

bool SoakRunner::prepare() {
  for (const auto& file : options_.sceneFiles) {
    SoakCareer c;
    c.file = file;
    c.scene = session::sceneNameOf(file);
    const std::string settingsFile = play::playSettingsPathFor(file);
    auto read = play::readPlaySettings(settingsFile);
    for (const auto& e : read.errors) std::fprintf(err_, "error: %s\n", e.toString().c_str());
    std::string why;
    const auto count = play::careerLevelCount(file, why);
    if (!read.errors.empty() || !count) {
      if (!count) std::fprintf(err_, "error: %s\n", why.c_str());
      return false;
    }
    c.settings = read.settings;
    c.levels = *count;
    std::ifstream in(settingsFile);
    c.autopilot = nlohmann::json::parse(in, nullptr, false).value("autopilot", nlohmann::json());
    careers_.push_back(std::move(c));
  }
  return !careers_.empty();
}

int SoakRunner::run() {
  if (!prepare()) return 2;
  store_ = std::make_unique<rk::MemoryStore>();
  std::fprintf(out_, "soak: seed %llu, levels %d to %d, %zu careers, %zu mistakes\n",
               static_cast<unsigned long long>(options_.seed), options_.from,
               options_.from + options_.levels - 1, careers_.size(), mistakes().size());
  for (int n = options_.from; n < options_.from + options_.levels; ++n)
    if (!playLevel(n)) return 1;
  std::fprintf(out_,
               "soak: %d levels played (%d won, %d failed, %d quit to the menu, %d restarts), %d "
               "mistakes, %.0f s of game time; every invariant held\n",
               totals_.levels, totals_.won, totals_.failed, totals_.quits, totals_.restarts,
               totals_.mistakes, totals_.gameSeconds);
  return 0;
}

void SoakRunner::note(double t, const std::string& text) {
  last_.push_back(fmt::format("{:8.2f} s  {}", t, text));
  if (last_.size() > kLastEvents) last_.pop_front();
}

// The level's store and selection, drawn: the cash, a rickshaw bought and chosen, free mode.
void SoakRunner::drawLevel(Level& level, std::mt19937_64& random) {
  rk::KeyValueStore& store = *store_;
  level.career = &careers_[static_cast<std::size_t>(draw(random, 0, int(careers_.size()) - 1))];
  level.index = draw(random, 0, level.career->levels - 1);
  if (draw(random, 0, 3) == 0) store.setInt(key::cash, draw(random, 0, 3000));
  if (draw(random, 0, 3) == 0) store.setInt(ownedKey(draw(random, 1, 5)), 1);
  const int chosen = draw(random, 0, 5);
  if (chosen == 0 || store.getInt(ownedKey(chosen)) == 1) store.setInt(key::currentPlayer, chosen);
  const char* unlock = play::unlockKeyOf(level.career->scene);
  if (store.getInt(unlock) < level.index) store.setInt(unlock, level.index);
  for (const char* k : storedKeys()) level.store[k] = store.getInt(k);

  play::selectCareerLevel(level.career->scene, level.index);
  const bool free = draw(random, 0, 5) == 0;
  if (free && level.career->scene == "city") menuManager::freeMode = true;
  if (free && level.career->scene == "highway") menuManager::highwayFreeMode = true;
  level.selection = {{"levelNum", menuManager::levelNum},
                     {"highwayLevelNum", menuManager::highwayLevelNum},
                     {"offroadLevelNum", menuManager::offroadLevelNum},
                     {"multiPlayerLevelNum", menuManager::multiPlayerLevelNum},
                     {"freeMode", menuManager::freeMode},
                     {"highwayFreeMode", menuManager::highwayFreeMode},
                     {"highwayMode", menuManager::highwayMode},
                     {"offroadMode", menuManager::offroadMode},
                     {"multiPlayerMode", menuManager::multiPlayerMode}};
}

namespace {

// The autopilot and the watchers of one attempt at the level (a restart starts anew).
struct Attempt {
  Attempt(rk::Engine& engine, const play::PlaySettings& settings,
          const std::function<void(double, const std::string&)>& line)
      : narrator(engine, engine.store(), settings.autopilot.gauge, line),
        pilot(engine, settings.autopilot),
        invariants(engine.store()) {}
  play::Narrator narrator;
  autopilot::Autopilot pilot;
  SoakInvariants invariants;
};

}  // namespace

bool SoakRunner::playLevel(int number) {
  std::seed_seq seq{static_cast<std::uint32_t>(options_.seed),
                    static_cast<std::uint32_t>(options_.seed >> 32),
                    static_cast<std::uint32_t>(number)};
  std::mt19937_64 random(seq);
  Level level;
  last_.clear();
  drawLevel(level, random);
  const SoakCareer& career = *level.career;
  note(0, fmt::format("soak level {}: {} level {} (index {}){}", number, career.scene,
                      level.index + 1, level.index,
                      menuManager::freeMode || menuManager::highwayFreeMode ? ", free mode" : ""));
  session::HeadlessSession session(*store_, "soak", kFrame, options_.seed + std::uint64_t(number));
  std::vector<std::string> errors;
  std::string error;
  if (!session.boot(career.file, session::VideoOutcome::finish, errors) ||
      !session.loadScene(error)) {
    for (const auto& e : errors) std::fprintf(err_, "error: %s\n", e.c_str());
    if (!error.empty()) std::fprintf(err_, "error: %s\n", error.c_str());
    return false;
  }
  rk::Engine& engine = session.engine();
  addMenu(engine, career.file);
  auto line = [this](double t, const std::string& text) { note(t, text); };
  auto attempt = std::make_unique<Attempt>(engine, career.settings, line);
  attempt->pilot.onPress = [&](const autopilot::Press& p) { tapped(level, engine, p.path); };
  MistakeContext context{.engine = engine, .random = random, .told = {}};
  const double chance = kFrame / options_.secondsPerMistake;
  int restarts = 0;
  int stalled = 0;
  double lastTime = -1;
  std::optional<double> endsAt;  // game time at which watching stops, once an outcome shows
  ++totals_.levels;
  const auto frames = static_cast<long>(options_.levelSeconds / kFrame);
  for (long f = 0; f < frames; ++f) {
    const double t = engine.time().timeSinceLevelLoad();
    // Counted in frames: a paused game's clock stands still.
    if (!endsAt && static_cast<double>(f) * kFrame < options_.mistakeSeconds &&
        std::uniform_real_distribution<double>(0, 1)(random) < chance) {
      const auto& mistake =
          mistakes()[static_cast<std::size_t>(draw(random, 0, int(mistakes().size()) - 1))];
      context.told.clear();
      context.restart = false;
      mistake.make(context);
      if (context.restart && restarts >= kMostRestarts) context.told.clear();
      if (!context.told.empty()) {
        ++totals_.mistakes;
        note(t, "mistake: " + context.told);
        if (context.told.starts_with("taps ")) tapped(level, engine, context.told.substr(5));
      }
      if (context.restart && restarts < kMostRestarts) {
        ++restarts;
        ++totals_.restarts;
        gameplay::isRestart = true;
        level.steps = nlohmann::json::array();  // the scenario starts from the restart
        if (!session.loadScene(error))
          return std::fprintf(err_, "error: %s\n", error.c_str()), false;
        attempt = std::make_unique<Attempt>(engine, career.settings, line);
        attempt->pilot.onPress = [&](const autopilot::Press& p) { tapped(level, engine, p.path); };
        level.selection["isRestart"] = true;
        level.lastStep = 0;
        continue;
      }
    }
    if (context.holdSeconds > 0)
      context.holdSeconds -= kFrame;
    else
      attempt->pilot.update(kFrame);
    if (context.wanderSeconds > 0) {
      context.wanderSeconds -= kFrame;
      if (auto vehicle = rk::VehicleController::current)
        vehicle->controls = {context.wanderThrottle, context.wanderSteering, 0};
    }
    session.frame();
    attempt->narrator.watch();
    const double now = engine.time().timeSinceLevelLoad();
    if (auto broken = attempt->invariants.check(engine.store(), attempt->narrator.won(),
                                                attempt->narrator.failed())) {
      report(level, number, now, *broken);
      return false;
    }
    if (!endsAt && (attempt->narrator.won() || attempt->narrator.failed())) {
      endsAt = now + kAfterOutcome;
      ++(attempt->narrator.won() ? totals_.won : totals_.failed);
    }
    if (endsAt && now >= *endsAt) break;
    if (engine.sceneName() != session.sceneName()) {
      // Quit to the menu (its button, the back key): the menu shows a while, then the next level.
      note(now, "the game goes to " + engine.sceneName());
      if (!endsAt) ++totals_.quits;
      for (int menuFrame = 0; menuFrame < 100; ++menuFrame) session.frame();
      if (auto broken = attempt->invariants.check(engine.store(), false, false))
        return report(level, number, now, *broken), false;
      endsAt = now;
      break;
    }
    // Paused with nothing of the autopilot's on screen: a player taps what shows to go on.
    stalled = now == lastTime ? stalled + 1 : 0;
    lastTime = now;
    if (stalled >= kStalledFrames) {
      context.told.clear();
      mistakes().front().make(context);
      if (!context.told.empty()) note(now, "the game stands still; the player " + context.told);
      stalled = 0;
    }
  }
  totals_.gameSeconds += engine.time().timeSinceLevelLoad();
  if (!endsAt) {
    report(level, number, engine.time().timeSinceLevelLoad(),
           fmt::format("stuck: no outcome within {:.0f} s of frames", options_.levelSeconds));
    return false;
  }
  return true;
}

// The main menu the level's quit button and back key go to, from beside the career's scene file.
void SoakRunner::addMenu(rk::Engine& engine, const std::string& careerFile) {
  const auto menu = std::filesystem::path(careerFile).parent_path() / "mainmenu.json";
  if (std::filesystem::exists(menu))
    engine.scenes().add(scene::mainmenu,
                        std::make_shared<rk::scene::SceneFileSource>(menu.string()));
}

// A tap the scenario file replays: drive until the button shows, then press it.
void SoakRunner::tapped(Level& level, rk::Engine& engine, const std::string& path) {
  const double t = engine.time().timeSinceLevelLoad();
  level.steps.push_back({{"drive",
                          {{"until", nlohmann::json::array({{{"shown", path}}})},
                           {"within", std::max(1.0, t - level.lastStep + 5)}}}});
  level.steps.push_back({{"press", path}});
  level.lastStep = t;
}

void SoakRunner::report(const Level& level, int number, double t, const std::string& broken) {
  std::fprintf(out_, "soak: invariant broken: %s\n", broken.c_str());
  std::fprintf(out_, "  seed %llu, soak level %d: %s level %d (index %d), game time %.2f s\n",
               static_cast<unsigned long long>(options_.seed), number, level.career->scene.c_str(),
               level.index + 1, level.index, t);
  std::fprintf(out_, "  replay: rickshaw soak --seed %llu --from %d --levels 1\n",
               static_cast<unsigned long long>(options_.seed), number);
  std::fprintf(out_, "  last events:\n");
  for (const auto& e : last_) std::fprintf(out_, "    %s\n", e.c_str());
  namespace fs = std::filesystem;
  const fs::path folder = fs::absolute(options_.failureFolder);
  const fs::path file = folder / fmt::format("soak-{}-{}.json", options_.seed, number);
  nlohmann::json scenario = {
      {"scene", fs::absolute(level.career->file).lexically_relative(folder).generic_string()},
      {"store", level.store},
      {"selection", level.selection},
      {"videos", "finish"},
      {"autopilot", level.career->autopilot},
      {"steps", level.steps}};
  scenario["steps"].push_back({{"print", nlohmann::json::array({{{"events", true}}})}});
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  std::ofstream(file) << scenario.dump(2) << "\n";
  failureFile_ = file.string();
  std::fprintf(out_, "  scenario: %s\n", failureFile_.c_str());
}

}  // namespace rickshaw::soak
