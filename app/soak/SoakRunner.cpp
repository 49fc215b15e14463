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
#include "autopilot/MenuPilot.h"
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
constexpr int kMostRestarts = 2;           // per level, so that it ends
constexpr double kAfterOutcome = 5;        // seconds watched after the outcome shows
constexpr long kQuietFrames = 6000;        // 120 s without an event: the player looks for a way on
constexpr int kMenuFramesAfterQuit = 150;  // the menu watched after a quit to it, careless taps too
constexpr double kSecondsPerMenuMistake = 3;
constexpr double kMenuSeconds = 120;  // for the menu to lead to the level started through it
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
  double lastStep = 0;             // game time of the last step written
  std::vector<std::string> notes;  // mistakes the scenario cannot repeat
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
  // The menu's play settings, for levels started through it; without them none is.
  const auto menuFile =
      std::filesystem::path(options_.sceneFiles.front()).parent_path() / "mainmenu.play.json";
  if (std::filesystem::exists(menuFile)) {
    auto read = play::readPlaySettings(menuFile.string());
    for (const auto& e : read.errors) std::fprintf(err_, "error: %s\n", e.toString().c_str());
    if (!read.errors.empty()) return false;
    if (read.settings.menu)
      menu_ = std::make_unique<autopilot::MenuPilotSettings>(*read.settings.menu);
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
               "mistakes (%d tied to a moment, %d in the menu), %d levels started through the "
               "menu, %.0f s of game time; every invariant held\n",
               totals_.levels, totals_.won, totals_.failed, totals_.quits, totals_.restarts,
               totals_.mistakes, totals_.momentMistakes, totals_.menuMistakes, totals_.throughMenu,
               totals_.gameSeconds);
  return 0;
}

void SoakRunner::note(double t, const std::string& text) {
  ++noted_;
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
  play::selectCareerLevel(level.career->scene, level.index);
  const bool free = draw(random, 0, 5) == 0;
  if (free && level.career->scene == "city") menuManager::freeMode = true;
  if (free && level.career->scene == "highway") menuManager::highwayFreeMode = true;
  snapshot(level);
}

// The store and the selection as the level loads, for the reproducing scenario.
void SoakRunner::snapshot(Level& level) const {
  for (const char* k : storedKeys()) level.store[k] = store_->getInt(k);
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

// A careless tap in the menu (the store's buttons, the menu's own) now and then; what it broke.
std::optional<std::string> SoakRunner::menuFrame(session::HeadlessSession& session,
                                                 MistakeContext& c, SoakInvariants& invariants) {
  if (std::uniform_real_distribution<double>(0, 1)(c.random) < kFrame / kSecondsPerMenuMistake) {
    c.told.clear();
    mistakes().front().make(c);
    if (!c.told.empty()) {
      ++totals_.mistakes;
      ++totals_.menuMistakes;
      note(session.engine().time().timeSinceLevelLoad(), "menu mistake: " + c.told);
    }
  }
  session.frame();
  return invariants.check(session.engine().store(), false, false);
}

// The level started from the main menu as a player starts it: the menu pilot taps its way to the
// level (the store on the way, buying when the cash allows) while the careless player taps any
// shown button now and then. False (said) when no level loads within the menu's time.
bool SoakRunner::throughMenu(Level& level, int number, session::HeadlessSession& session,
                             std::mt19937_64& random) {
  rk::Engine& engine = session.engine();
  engine.loadScene(scene::mainmenu);
  autopilot::MenuPilot pilot(engine, *menu_);
  pilot.level = level.index;
  MistakeContext c(engine, random);
  SoakInvariants invariants(engine.store());
  note(0, "the level is started through the main menu");
  bool left = false;  // the boot scene
  for (long f = 0; f < static_cast<long>(kMenuSeconds / kFrame); ++f) {
    pilot.update(kFrame);
    if (auto broken = menuFrame(session, c, invariants))
      return report(level, number, engine.time().timeSinceLevelLoad(), *broken), false;
    left = left || engine.sceneName() == scene::mainmenu;
    if (left && engine.sceneName() != scene::mainmenu) {
      ++totals_.throughMenu;
      snapshot(level);
      session.frame();  // the level's first frame
      return true;
    }
  }
  report(level, number, engine.time().timeSinceLevelLoad(),
         fmt::format("stuck: the menu led to no level within {:.0f} s", kMenuSeconds));
  return false;
}

namespace {

// The autopilot and the watchers of one attempt at the level (a restart starts anew).
// Ties mistakes to moments: as a moment begins, one time in four a mistake falls due within the
// next 2 s of frames, and is made then if the moment still holds.
class MomentWatch {
 public:
  // The moment whose mistake is due at this frame, if any.
  std::optional<std::size_t> update(const rk::Engine& engine, long frame, std::mt19937_64& random) {
    std::optional<std::size_t> now;
    for (std::size_t m = 0; m < held_.size(); ++m) {
      const bool holds = moments()[m].holds(engine);
      if (holds && !held_[m] && draw(random, 0, 3) == 0) due_[m] = frame + draw(random, 0, 100);
      held_[m] = holds;
      if (!holds) due_[m].reset();
      if (due_[m] && frame >= *due_[m] && !now) {
        now = m;
        due_[m].reset();
      }
    }
    return now;
  }

 private:
  std::vector<bool> held_ = std::vector<bool>(moments().size());
  std::vector<std::optional<long>> due_ = std::vector<std::optional<long>>(moments().size());
};

struct Attempt {
  Attempt(rk::Engine& engine, const play::PlaySettings& settings,
          const std::function<void(double, const std::string&)>& line)
      : narrator(engine, engine.store(), settings.autopilot.gauge, line),
        pilot(engine, settings.autopilot),
        invariants(engine.store()) {}
  play::Narrator narrator;
  autopilot::Autopilot pilot;
  SoakInvariants invariants;
  MomentWatch moments;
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
  const int menuLevels =
      menu_ ? static_cast<int>(menu_->role(autopilot::MenuRole::level).size()) : 0;
  const bool viaMenu = career.scene == scene::city && !menuManager::freeMode &&
                       level.index < menuLevels && draw(random, 0, 1) == 0;
  if (!session.boot(career.file, session::VideoOutcome::finish, errors) ||
      (!viaMenu && !session.loadScene(error))) {
    for (const auto& e : errors) std::fprintf(err_, "error: %s\n", e.c_str());
    if (!error.empty()) std::fprintf(err_, "error: %s\n", error.c_str());
    return false;
  }
  rk::Engine& engine = session.engine();
  addMenu(engine, career.file);
  if (viaMenu && !throughMenu(level, number, session, random)) return false;
  auto line = [this](double t, const std::string& text) { note(t, text); };
  auto attempt = std::make_unique<Attempt>(engine, career.settings, line);
  attempt->pilot.onPress = [&](const autopilot::Press& p) { tapped(level, engine, p.path); };
  MistakeContext context(engine, random);
  const double chance = kFrame / options_.secondsPerMistake;
  int restarts = 0;
  int stalled = 0;
  double lastTime = -1;
  long quiet = 0;  // frames without a new event
  long told = 0;   // events noted, as of the frame before
  // The frame at which watching stops, once an outcome shows: counted in frames, since a failed
  // level's clock may stand still.
  std::optional<long> endsAt;
  ++totals_.levels;
  const auto frames = static_cast<long>(options_.levelSeconds / kFrame);
  for (long f = 0; f < frames; ++f) {
    // Counted in frames: a paused game's clock stands still.
    const Mistake* mistake = nullptr;
    std::string moment;
    if (!endsAt && static_cast<double>(f) * kFrame < options_.mistakeSeconds &&
        std::uniform_real_distribution<double>(0, 1)(random) < chance)
      mistake = &mistakes()[static_cast<std::size_t>(draw(random, 0, int(mistakes().size()) - 1))];
    if (const auto due = attempt->moments.update(engine, f, random); due && !endsAt && !mistake) {
      const auto& tied = momentMistakes();
      mistake = &tied[static_cast<std::size_t>(draw(random, 0, int(tied.size()) - 1))];
      moment = moments()[*due].name;
    }
    if (mistake) {
      make(level, context, *mistake, moment, restarts < kMostRestarts);
      if (context.restart && restarts < kMostRestarts) {
        ++restarts;
        ++totals_.restarts;
        gameplay::isRestart = true;
        level.steps = nlohmann::json::array();  // the scenario starts from the restart
        level.notes.clear();
        if (!session.loadScene(error))
          return std::fprintf(err_, "error: %s\n", error.c_str()), false;
        attempt = std::make_unique<Attempt>(engine, career.settings, line);
        attempt->pilot.onPress = [&](const autopilot::Press& p) { tapped(level, engine, p.path); };
        level.selection["isRestart"] = true;
        level.lastStep = 0;
        lastTime = -1;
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
    if (now < lastTime && engine.sceneName() == session.sceneName()) {
      // The game's own restart (the pause panel's button): a new attempt, watched afresh.
      note(now, "the level starts again");
      attempt = std::make_unique<Attempt>(engine, career.settings, line);
      attempt->pilot.onPress = [&](const autopilot::Press& p) { tapped(level, engine, p.path); };
    }
    auto broken = attempt->invariants.check(engine.store(), attempt->narrator.won(),
                                            attempt->narrator.failed());
    if (!broken) broken = refillOutsidePump(engine);
    if (broken) {
      report(level, number, now, *broken);
      return false;
    }
    if (!endsAt && (attempt->narrator.won() || attempt->narrator.failed())) {
      endsAt = f + static_cast<long>(kAfterOutcome / kFrame);
      ++(attempt->narrator.won() ? totals_.won : totals_.failed);
    }
    if (endsAt && f >= *endsAt) break;
    if (engine.sceneName() != session.sceneName()) {
      // Quit to the menu (its button, the back key): the menu shows a while, then the next level.
      note(now, "the game goes to " + engine.sceneName());
      if (!endsAt) ++totals_.quits;
      for (int menu = 0; menu < kMenuFramesAfterQuit; ++menu)
        if (auto menuBroken = menuFrame(session, context, attempt->invariants))
          return report(level, number, now, *menuBroken), false;
      endsAt = f;
      break;
    }
    // Paused with nothing of the autopilot's on screen, or nothing told for long (waiting at a
    // pump for a video that never loads): a player taps what shows to go on.
    stalled = now == lastTime ? stalled + 1 : 0;
    lastTime = now;
    quiet = noted_ == told ? quiet + 1 : 0;
    told = noted_;
    if ((stalled >= kStalledFrames || quiet >= kQuietFrames) && !endsAt) {
      quiet = 0;
      context.told.clear();
      context.taps.clear();
      mistakes().front().make(context);
      if (!context.told.empty()) note(now, "the game stands still; the player " + context.told);
      for (const auto& path : context.taps) tapped(level, engine, path);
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

// Makes one mistake (`moment`: the moment it is tied to, if any) and writes what the scenario file
// can repeat of it: a tap, the back key, standing idle, steering off the route. Videos failing or
// skipped it cannot (a scenario sets one video outcome for its whole level): those are noted.
void SoakRunner::make(Level& level, MistakeContext& c, const Mistake& mistake,
                      const std::string& moment, bool mayRestart) {
  rk::Engine& engine = c.engine;
  const double t = engine.time().timeSinceLevelLoad();
  const double idleBefore = c.holdSeconds, wanderBefore = c.wanderSeconds;
  const bool failingBefore = c.videosFailing;
  c.told.clear();
  c.taps.clear();
  c.restart = false;
  c.backPressed = false;
  c.videoSkipped = false;
  mistake.make(c);
  if (c.restart && !mayRestart) c.told.clear();
  if (c.told.empty()) return;
  ++totals_.mistakes;
  if (!moment.empty()) ++totals_.momentMistakes;
  note(t, "mistake" + (moment.empty() ? "" : " " + moment) + ": " + c.told);
  for (const auto& path : c.taps) tapped(level, engine, path);
  if (c.backPressed) atTime(level, t, {{"back", true}});
  if (c.holdSeconds > idleBefore) atTime(level, t, {{"wait", c.holdSeconds}});
  if (c.wanderSeconds > wanderBefore)
    atTime(level, t,
           {{"hold",
             {{"throttle", c.wanderThrottle},
              {"steering", c.wanderSteering},
              {"brake", 0},
              {"for", c.wanderSeconds}}}});
  if (c.videosFailing != failingBefore || c.videoSkipped)
    level.notes.push_back(fmt::format("{:.2f} s: {}", t, c.told));
}

// The autopilot plays on until the game time `t`, then the step.
void SoakRunner::atTime(Level& level, double t, nlohmann::json step) {
  level.steps.push_back(
      {{"drive",
        {{"until", nlohmann::json::array({{{"time", "sinceLoad"}, {"atLeast", t}}})},
         {"within", std::max(1.0, t - level.lastStep + 5)}}}});
  level.steps.push_back(std::move(step));
  level.lastStep = t;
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
  if (!level.notes.empty()) {
    std::fprintf(out_,
                 "  left out of the scenario, which sets one video outcome for the whole level:\n");
    for (const auto& n : level.notes) std::fprintf(out_, "    %s\n", n.c_str());
  }
}

}  // namespace rickshaw::soak
