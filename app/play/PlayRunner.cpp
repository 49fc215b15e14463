/*
 * Plays one or more careers without a window and reports how each level went. run() checks every
 * career before the first one plays, then gives each its own session; playCareer() walks the level
 * range, play() selects and loads a level, and playLoadedLevel() drives it frame by frame while a
 * Narrator watches. A failing store or a stopped level ends the remaining levels and careers. The
 * collected results feed the summary table and the exit code.
 */
#include "app/play/PlayRunner.h"

#include <fmt/format.h>

#include "app/hash/StateHash.h"
#include "app/play/CareerSelection.h"
#include "app/play/Narrator.h"
#include "app/play/SceneLookup.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/Autopilot.h"
#include "engine/TextFile.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFileSource.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw::play {

namespace {

const char* outcomeWord(LevelResult::Outcome o) {
  switch (o) {
    case LevelResult::Outcome::won:
      return "won";
    case LevelResult::Outcome::failed:
      return "failed";
    case LevelResult::Outcome::stopped:
      return "stopped";
    case LevelResult::Outcome::timedOut:
      return "timed out";
    case LevelResult::Outcome::locked:
      return "locked";
    case LevelResult::Outcome::notSaved:
      return "not saved";
  }
  return "";
}

// A career as the player knows it: the race scene's name is the game's own, not the player's.
const char* careerName(const std::string& scene) {
  // The pointer may lead into `scene` itself, so it must not be kept longer than that string.
  return scene == rickshaw::scene::multiPlayer ? "race" : scene.c_str();
}

}  // namespace

PlayRunner::PlayRunner(PlayOptions options, rk::KeyValueStore& store, std::FILE* out,
                       std::FILE* err)
    : options_(std::move(options)), store_(store), out_(out), err_(err) {}

PlayRunner::~PlayRunner() = default;

std::vector<std::string> PlayRunner::events() const {
  std::vector<std::string> all = earlierEvents_;
  if (session_)
    for (auto& e : session_->events()) all.push_back(std::move(e));
  return all;
}

Totals totalsOf(const std::vector<LevelResult>& results) {
  Totals t;
  for (const auto& r : results) {
    // A level that never showed a typed-out fare adds nothing.
    t.fares += r.fare.value_or(0);
    t.refuels += r.refuelCost;
    t.videos += r.videos;
    t.won += r.outcome == LevelResult::Outcome::won ? 1 : 0;
  }
  return t;
}

// Fills `career` step by step and leaves the store untouched. On false the reason has been printed
// and the career is only partly filled, so it must not be played.
bool PlayRunner::prepare(const std::string& file, std::optional<LevelRange> levels,
                         Career& career) const {
  career.file = file;
  const std::string settingsFile = playSettingsPathFor(file);
  auto read = readPlaySettings(settingsFile);
  for (const auto& e : read.errors) std::fprintf(err_, "error: %s\n", e.toString().c_str());
  if (!read.errors.empty()) {
    std::fprintf(
        err_,
        "error: the play settings beside the scene (%s) are missing or wrong; nothing was played\n",
        settingsFile.c_str());
    return false;
  }
  career.settings = read.settings;
  // Either the settings or the option can turn this on; neither can turn it off for the other.
  career.settings.autopilot.skipRacePickup =
      career.settings.autopilot.skipRacePickup || options_.skipRacePickup;
  career.source = std::make_shared<rk::scene::SceneFileSource>(file);
  // The plan is read only after this succeeds. The message is ignored because the source's own
  // error list is printed instead.
  if (std::string ignored; !career.source->prepare(ignored)) {
    for (const auto& e : career.source->errors())
      std::fprintf(err_, "error: %s\n", e.toString().c_str());
    std::fprintf(err_, "error: the scene file %s does not load\n", rk::scene::quoted(file).c_str());
    return false;
  }
  const rk::scene::ScenePlan& plan = *career.source->plan();
  const auto count = careerLevelCount(plan);
  // The comma expression prints the error and then yields false as the return value.
  if (!count)
    return std::fprintf(err_, "error: %s: no gameplay controller with career levels\n",
                        file.c_str()),
           false;
  // The caller's range comes first, then the one in the play settings, then the whole career: 10
  // levels give 0 to 9.
  career.range = levels.value_or(career.settings.levels.value_or(LevelRange{0, *count - 1}));
  if (career.range.last >= *count) {
    std::fprintf(err_, "error: --levels %d-%d: the scene has levels 0 to %d\n", career.range.first,
                 career.range.last, *count - 1);
    return false;
  }
  career.scene = session::sceneNameOf(plan, file);
  career.unlockKey = unlockKeyOf(career.scene);
  const int unlocked = store_.getInt(career.unlockKey);
  // The stored number is the highest open index, so 3 opens levels 0 to 3. With unlockFirst a
  // locked start passes here and playCareer() opens it.
  if (career.range.first > unlocked && !options_.unlockFirst) {
    std::fprintf(
        err_,
        "error: level %d is locked in this store (\"%s\" is %d); choose --levels %d or below\n",
        career.range.first, career.unlockKey, unlocked, unlocked);
    return false;
  }
  return true;
}

int PlayRunner::run() {
  std::vector<Career> careers(1 + options_.nextScenes.size());
  if (!prepare(options_.sceneFile, options_.levels, careers[0])) return 2;
  // The requested range applies to the first career only; the following ones use their own
  // settings or all their levels.
  for (std::size_t i = 0; i < options_.nextScenes.size(); ++i)
    if (!prepare(options_.nextScenes[i], std::nullopt, careers[i + 1])) return 2;
  bool allWon = true;
  for (std::size_t i = 0; i < careers.size() && !storeFailed() && !stopped_; ++i) {
    const Career& career = careers[i];
    // Must come before the session is replaced, as events() reads the current one. Its result
    // already begins with the earlier events, so assigning it loses and repeats nothing.
    if (session_) earlierEvents_ = events();
    // The callback needs the old session alive, hence its place before the new one is made. The
    // last session gets its call after the loop.
    sessionEnds();
    // Each career draws its own numbers (fares, praise), yet the run stays the seed's.
    session_ = std::make_unique<session::HeadlessSession>(store_, "play", options_.frameSeconds,
                                                          options_.seed + i);
    if (!options_.date.empty()) session_->engine().device().fixDate(options_.date);
    std::vector<std::string> errors;
    if (!session_->boot(career.source, career.scene, session::VideoOutcome::finish, errors)) {
      for (const auto& e : errors) std::fprintf(err_, "error: %s\n", e.c_str());
      return 2;
    }
    // playCareer() stands on the left so that it runs even when an earlier career was not won.
    allWon = playCareer(career) && allWon;
  }
  sessionEnds();
  printSummary(out_, results_);
  // Unsaved progress outranks the results: 3 is returned even if every level was won.
  return reportUnsaved(out_, store_) ? 3 : allWon ? 0 : 1;
}

void PlayRunner::sessionEnds() {
  if (session_ && options_.sessionEnds) options_.sessionEnds(*session_);
}

bool PlayRunner::playCareer(const Career& career) {
  std::fprintf(out_, "playing %s, levels %d to %d\n", career.file.c_str(), career.range.first,
               career.range.last);
  if (store_.getInt(career.unlockKey) < career.range.first) {
    std::fprintf(out_, "scratch store: level %d unlocked to start there\n", career.range.first + 1);
    // Raises the store just far enough: a range starting at index 4 stores 4, which is announced
    // as level 5.
    store_.setInt(career.unlockKey, career.range.first);
  }
  bool allWon = true;
  for (int i = career.range.first; i <= career.range.last && !storeFailed() && !stopped_; ++i) {
    results_.push_back(play(career, i));
    const auto outcome = results_.back().outcome;
    stopped_ = outcome == LevelResult::Outcome::stopped;
    // A stopped level ends the run but does not count against it. Any other result short of a win
    // does, yet the loop still goes on to the next level.
    allWon = allWon &&
             (outcome == LevelResult::Outcome::won || outcome == LevelResult::Outcome::stopped);
  }
  return allWon;
}

LevelResult PlayRunner::play(const Career& career, int index) {
  LevelResult r;
  r.scene = career.scene;
  r.index = index;
  r.cashBefore = r.cashAfter = store_.getInt(key::cash);
  std::fprintf(out_, "\n%s level %d (index %d)\n", careerName(career.scene), index + 1, index);
  // Read anew for each level, since the store can change while the levels before it are played.
  if (store_.getInt(career.unlockKey) < index) {
    std::fprintf(out_, "  locked: \"%s\" is %d\n", career.unlockKey,
                 store_.getInt(career.unlockKey));
    return r;
  }
  // loadScene() is given no level, so the selection has to be made before it.
  selectCareerLevel(career.scene, index);
  if (std::string error; !session_->loadScene(error)) {
    std::fprintf(err_, "error: %s\n", error.c_str());
    r.outcome = LevelResult::Outcome::failed;
    return r;
  }
  return playLoadedLevel(*session_, career.settings, options_, index, out_);
}

// Expects the level to be loaded in the session already. `atStart` runs before the first frame,
// once the opening cash is told, and may add lines of its own.
LevelResult playLoadedLevel(session::HeadlessSession& session, const PlaySettings& settings,
                            const PlayOptions& options, int index, std::FILE* out,
                            const std::function<void(Narrator&)>& atStart) {
  LevelResult r;
  r.scene = session.engine().sceneName();
  r.index = index;
  rk::Engine& engine = session.engine();
  rk::KeyValueStore& store = engine.store();
  r.cashBefore = r.cashAfter = store.getInt(key::cash);
  Narrator narrator(engine, store, settings.autopilot.gauge,
                    [out](double t, const std::string& text) {
                      std::fprintf(out, "  %7.2f s  %s\n", t, rk::printable(text).c_str());
                    });
  narrator.tell("cash before: " + moneyText(r.cashBefore));
  if (atStart) atStart(narrator);
  autopilot::Autopilot pilot(engine, settings.autopilot);
  pilot.onPress = [&](const autopilot::Press& p) {
    // Both the pump's video and the continue panel's play a rewarded video.
    if (p.role == autopilot::ButtonRole::video || p.role == autopilot::ButtonRole::next) ++r.videos;
    // The role serves as an index, so the names must stay in the order of the enum.
    narrator.tell(fmt::format("the driver taps \"{}\" ({})",
                              autopilot::kButtonRoleNames[static_cast<std::size_t>(p.role)],
                              p.path));
  };
  std::optional<hash::StateHash> hasher;
  // A trace alone also needs the hasher, but the final hash is stored and printed only when `hash`
  // is set.
  if (options.hash || options.trace) hasher.emplace(engine, options.trace);
  LevelTape* tape = options.tape;
  if (tape) tape->levelStarts(engine, r.scene, index);
  // Stands unless the loop below is left early with another result.
  r.outcome = LevelResult::Outcome::timedOut;
  // Counted in frames: game time stands still while the game is paused.
  const auto frames = static_cast<long>(options.levelSeconds / options.frameSeconds);
  // Each frame runs in a fixed order: inputs, simulation, the narrator's look, then the verdicts.
  // At 0.25 s a frame, a limit of 300 s allows 1200 frames.
  for (long f = 0; f < frames; ++f) {
    if (!tape || !tape->replays()) {
      pilot.update(options.frameSeconds);
    } else if (!tape->beforeFrame(engine)) {
      // The tape has nothing more to give, so the level stops before this frame is simulated.
      r.outcome = LevelResult::Outcome::stopped;
      break;
    }
    session.frame();
    narrator.watch();
    // Asked before the verdicts, so a window closed in the very frame of a win counts as stopped.
    if (options.afterFrame && !options.afterFrame(session)) {
      r.outcome = LevelResult::Outcome::stopped;
      narrator.tell("the window was closed: play stopped");
      break;
    }
    if (narrator.won()) {
      r.outcome = LevelResult::Outcome::won;
      break;
    }
    if (narrator.failed()) {
      r.outcome = LevelResult::Outcome::failed;
      break;
    }
    // Playing on would show progress that is not there.
    if (!store.failures().empty()) {
      r.outcome = LevelResult::Outcome::notSaved;
      break;
    }
  }
  // Every way out of the loop is a break, so the tape hears of the end whatever the result.
  if (tape) tape->levelEnds(engine, r.outcome == LevelResult::Outcome::stopped);
  if (r.outcome == LevelResult::Outcome::timedOut)
    narrator.tell(fmt::format("not finished within {:.0f} s: given up", options.levelSeconds));
  r.gameSeconds = engine.time().timeSinceLevelLoad();
  r.fare = narrator.fare();
  r.refuelCost = narrator.cashSpent();
  r.knockedDown = narrator.knockedDown();
  r.cashAfter = store.getInt(key::cash);
  narrator.tell("cash after: " + moneyText(r.cashAfter));
  if (hasher && options.hash) {
    r.stateHash = hasher->runHash();
    std::fprintf(out, "  state hash %016llx after %ld physics steps\n",
                 static_cast<unsigned long long>(*r.stateHash), hasher->steps());
  }
  return r;
}

bool reportUnsaved(std::FILE* out, const rk::KeyValueStore& store) {
  const auto failures = store.failures();
  if (failures.empty()) return false;
  std::string lost;
  // The separator goes before all but the first entry.
  for (const auto& f : failures) lost += (lost.empty() ? "" : ", ") + f;
  std::fprintf(out, "the progress store failed, so the play stopped: %s\n", lost.c_str());
  return true;
}

bool PlayRunner::storeFailed() const {
  return !store_.failures().empty();
}

void printSummary(std::FILE* out, const std::vector<LevelResult>& results) {
  std::fprintf(out, "\n%-8s %-6s %-10s %10s %7s %7s %7s %11s %12s\n", "career", "level", "result",
               "game time", "fare", "refuel", "videos", "cash after", "knocked down");
  // The texts made by moneyText() last until the fprintf call ends, which is long enough for their
  // c_str() pointers.
  for (const auto& r : results)
    std::fprintf(out, "%-8s %-6d %-10s %8.1f s %7s %7s %7d %11s %12d\n", careerName(r.scene),
                 r.index + 1, outcomeWord(r.outcome), r.gameSeconds,
                 r.fare ? moneyText(*r.fare).c_str() : "-", moneyText(r.refuelCost).c_str(),
                 r.videos, moneyText(r.cashAfter).c_str(), r.knockedDown);
  // With no results only the heading is printed; front() and back() below need at least one.
  if (results.empty()) return;
  const Totals t = totalsOf(results);
  std::fprintf(out, "%d of %zu levels won; fares %s, refuels %s, videos watched %d\n", t.won,
               results.size(), moneyText(t.fares).c_str(), moneyText(t.refuels).c_str(), t.videos);
  // Taken from the first and last level, so the two amounts span the whole run.
  std::fprintf(out, "cash %s before, %s after\n", moneyText(results.front().cashBefore).c_str(),
               moneyText(results.back().cashAfter).c_str());
}

}  // namespace rickshaw::play
