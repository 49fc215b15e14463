#include "app/play/PlayRunner.h"

#include <fmt/format.h>

#include "app/play/CareerSelection.h"
#include "app/play/Narrator.h"
#include "app/play/SceneLookup.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/Autopilot.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "state/storedKeys.h"

namespace rickshaw::play {

namespace {

const char* outcomeWord(LevelResult::Outcome o) {
  switch (o) {
    case LevelResult::Outcome::won:
      return "won";
    case LevelResult::Outcome::failed:
      return "failed";
    case LevelResult::Outcome::timedOut:
      return "timed out";
    case LevelResult::Outcome::locked:
      return "locked";
  }
  return "";
}

std::string money(int amount) {
  return fmt::format("${}", amount);
}

}  // namespace

PlayRunner::PlayRunner(PlayOptions options, rk::KeyValueStore& store, std::FILE* out,
                       std::FILE* err)
    : options_(std::move(options)), store_(store), out_(out), err_(err) {}

PlayRunner::~PlayRunner() = default;

std::vector<std::string> PlayRunner::events() const {
  return session_ ? session_->events() : std::vector<std::string>{};
}

bool PlayRunner::prepare() {
  const std::string settingsFile = playSettingsPathFor(options_.sceneFile);
  auto read = readPlaySettings(settingsFile);
  for (const auto& e : read.errors) std::fprintf(err_, "error: %s\n", e.toString().c_str());
  if (!read.errors.empty()) {
    std::fprintf(
        err_,
        "error: the play settings beside the scene (%s) are missing or wrong; nothing was played\n",
        settingsFile.c_str());
    return false;
  }
  settings_ = read.settings;
  settings_.autopilot.skipRacePickup =
      settings_.autopilot.skipRacePickup || options_.skipRacePickup;
  std::string why;
  const auto count = careerLevelCount(options_.sceneFile, why);
  if (!count) return std::fprintf(err_, "error: %s\n", why.c_str()), false;
  range_ = options_.levels.value_or(settings_.levels.value_or(LevelRange{0, *count - 1}));
  if (range_.last >= *count) {
    std::fprintf(err_, "error: --levels %d-%d: the scene has levels 0 to %d\n", range_.first,
                 range_.last, *count - 1);
    return false;
  }
  scene_ = session::sceneNameOf(options_.sceneFile);
  unlockKey_ = unlockKeyOf(scene_);
  const int unlocked = store_.getInt(unlockKey_);
  if (range_.first > unlocked && !options_.unlockFirst) {
    std::fprintf(
        err_,
        "error: level %d is locked in this store (\"%s\" is %d); choose --levels %d or below\n",
        range_.first, unlockKey_, unlocked, unlocked);
    return false;
  }
  session_ = std::make_unique<session::HeadlessSession>(store_, "play", options_.frameSeconds,
                                                        options_.seed);
  std::vector<std::string> errors;
  if (!session_->boot(options_.sceneFile, session::VideoOutcome::finish, errors)) {
    for (const auto& e : errors) std::fprintf(err_, "error: %s\n", e.c_str());
    return false;
  }
  return true;
}

int PlayRunner::run() {
  if (!prepare()) return 2;
  std::fprintf(out_, "playing %s, levels %d to %d\n", options_.sceneFile.c_str(), range_.first,
               range_.last);
  if (store_.getInt(unlockKey_) < range_.first) {
    std::fprintf(out_, "scratch store: level %d unlocked to start there\n", range_.first + 1);
    store_.setInt(unlockKey_, range_.first);
  }
  bool allWon = true;
  for (int i = range_.first; i <= range_.last; ++i) {
    results_.push_back(play(i));
    allWon = allWon && results_.back().outcome == LevelResult::Outcome::won;
  }
  summary();
  return allWon ? 0 : 1;
}

LevelResult PlayRunner::play(int index) {
  LevelResult r;
  r.index = index;
  r.cashBefore = r.cashAfter = store_.getInt(key::cash);
  std::fprintf(out_, "\nlevel %d (index %d)\n", index + 1, index);
  if (store_.getInt(unlockKey_) < index) {
    std::fprintf(out_, "  locked: \"%s\" is %d\n", unlockKey_, store_.getInt(unlockKey_));
    return r;
  }
  selectCareerLevel(scene_, index);
  if (std::string error; !session_->loadScene(error)) {
    std::fprintf(err_, "error: %s\n", error.c_str());
    r.outcome = LevelResult::Outcome::failed;
    return r;
  }
  rk::Engine& engine = session_->engine();
  Narrator narrator(engine, store_, settings_.autopilot.gauge,
                    [this](double t, const std::string& text) {
                      std::fprintf(out_, "  %7.2f s  %s\n", t, text.c_str());
                    });
  narrator.tell("cash before: " + money(r.cashBefore));
  autopilot::Autopilot pilot(engine, settings_.autopilot);
  pilot.onPress = [&](const autopilot::Press& p) {
    // Both the pump's video and the continue panel's play a rewarded video.
    if (p.role == autopilot::ButtonRole::video || p.role == autopilot::ButtonRole::next) ++r.videos;
    narrator.tell(fmt::format("the driver taps \"{}\" ({})",
                              autopilot::kButtonRoleNames[static_cast<std::size_t>(p.role)],
                              p.path));
  };
  r.outcome = LevelResult::Outcome::timedOut;
  // Counted in frames: game time stands still while the game is paused.
  const auto frames = static_cast<long>(options_.levelSeconds / options_.frameSeconds);
  for (long f = 0; f < frames; ++f) {
    pilot.update(options_.frameSeconds);
    session_->frame();
    narrator.watch();
    if (narrator.won()) {
      r.outcome = LevelResult::Outcome::won;
      break;
    }
    if (narrator.failed()) {
      r.outcome = LevelResult::Outcome::failed;
      break;
    }
  }
  if (r.outcome == LevelResult::Outcome::timedOut)
    narrator.tell(fmt::format("not finished within {:.0f} s: given up", options_.levelSeconds));
  r.gameSeconds = engine.time().timeSinceLevelLoad();
  r.fare = narrator.fare();
  r.refuelCost = narrator.cashSpent();
  r.cashAfter = store_.getInt(key::cash);
  narrator.tell("cash after: " + money(r.cashAfter));
  return r;
}

void PlayRunner::summary() const {
  std::fprintf(out_, "\n%-6s %-10s %10s %7s %7s %11s\n", "level", "result", "game time", "fare",
               "refuel", "cash after");
  for (const auto& r : results_)
    std::fprintf(out_, "%-6d %-10s %8.1f s %7s %7s %11s\n", r.index + 1, outcomeWord(r.outcome),
                 r.gameSeconds, r.fare ? money(*r.fare).c_str() : "-", money(r.refuelCost).c_str(),
                 money(r.cashAfter).c_str());
  if (!results_.empty())
    std::fprintf(out_, "cash %s before, %s after\n", money(results_.front().cashBefore).c_str(),
                 money(results_.back().cashAfter).c_str());
}

}  // namespace rickshaw::play
