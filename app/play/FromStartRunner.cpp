/*
 * Plays a range of city levels in one headless session, going from the splash through the menu to
 * each level by button presses. run() first has prepare() read the settings, check the range and
 * boot the session, then alternates throughMenuTo() with playLoadedLevel() until a level is not
 * won or the range ends. The member scene_ holds the last scene seen by menuFrame(), which the
 * headings and the closing wait in run() depend on.
 */
#include "app/play/FromStartRunner.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/play/MenuNarrator.h"
#include "app/play/Narrator.h"
#include "app/play/SceneLookup.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/MenuPilot.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw::play {

namespace {

bool readSettings(const std::string& file, PlaySettings& into, std::FILE* err) {
  auto read = readPlaySettings(file);
  // Every error is printed before giving up, and `into` keeps its old value on failure.
  for (const auto& e : read.errors) std::fprintf(err, "error: %s\n", e.toString().c_str());
  if (!read.errors.empty()) {
    std::fprintf(err, "error: the play settings %s are missing or wrong; nothing was played\n",
                 file.c_str());
    return false;
  }
  into = read.settings;
  return true;
}

// Which of the level's rickshaws the player drives, by the controller's own list.
int drivenRickshaw() {
  auto level = gameplay::instace;
  if (!level || !level->myPlayer) return -1;
  // The match is by object address, so the result is an index into the level's own list; -1 means
  // no level, no player or no match.
  for (std::size_t i = 0; i < level->players.size(); ++i)
    if (level->players[i] && level->players[i].get() == &level->myPlayer->object())
      return static_cast<int>(i);
  return -1;
}

}  // namespace

FromStartRunner::FromStartRunner(PlayOptions options, rk::KeyValueStore& store, std::FILE* out,
                                 std::FILE* err)
    : options_(std::move(options)), store_(store), out_(out), err_(err) {}

FromStartRunner::~FromStartRunner() = default;

// Empty until prepare() has created the session.
std::vector<std::string> FromStartRunner::events() const {
  return session_ ? session_->events() : std::vector<std::string>{};
}

bool FromStartRunner::prepare() {
  const std::string menuFile =
      (std::filesystem::path(options_.sceneFile).parent_path() / "mainmenu.play.json").string();
  if (!readSettings(playSettingsPathFor(options_.sceneFile), city_, err_) ||
      !readSettings(menuFile, menu_, err_))
    return false;
  if (!menu_.menu) {
    std::fprintf(err_, "error: %s: missing \"menu\": the menu's buttons by role\n",
                 menuFile.c_str());
    return false;
  }
  std::string why;
  const auto count = careerLevelCount(options_.sceneFile, why);
  if (!count) return std::fprintf(err_, "error: %s\n", why.c_str()), false;
  // The caller's range wins over the one in the city's settings; without either, all levels are
  // played, so a count of 10 gives 0 to 9.
  range_ = options_.levels.value_or(city_.levels.value_or(LevelRange{0, *count - 1}));
  const int levelButtons = static_cast<int>(menu_.menu->role(autopilot::MenuRole::level).size());
  // A level needs both an entry in the count and a menu button: with 10 levels and 8 buttons the
  // highest index accepted is 7.
  if (range_.last >= std::min(*count, levelButtons)) {
    std::fprintf(err_, "error: --levels %d-%d: the city has levels 0 to %d\n", range_.first,
                 range_.last, std::min(*count, levelButtons) - 1);
    return false;
  }
  // Only the first level is held against the stored counter, so a range may run on into levels
  // that are still locked at the start.
  if (range_.first > store_.getInt(key::levels)) {
    std::fprintf(err_,
                 "error: level %d is locked in this store (\"levels\" is %d); a player starts at "
                 "an open level: choose --levels %d or below\n",
                 range_.first, store_.getInt(key::levels), store_.getInt(key::levels));
    return false;
  }
  // The session's game host starts with every class-wide slot as a new process has it.
  session_ = std::make_unique<session::HeadlessSession>(store_, "from-start", options_.frameSeconds,
                                                        options_.seed);
  std::vector<std::string> errors;
  if (!session_->bootGame(session::VideoOutcome::finish, errors)) {
    for (const auto& e : errors) std::fprintf(err_, "error: %s\n", e.c_str());
    return false;
  }
  if (session_->engine().scenes().indexOf(scene::city) < 0) {
    std::fprintf(err_, "error: the game has no city scene to play\n");
    return false;
  }
  pilot_ = std::make_unique<autopilot::MenuPilot>(session_->engine(), *menu_.menu);
  narrator_ =
      std::make_unique<MenuNarrator>(session_->engine(), [this](double t, const std::string& text) {
        std::fprintf(out_, "  %7.2f s  %s\n", t, text.c_str());
      });
  // The callback captures `this` and reads pilot_ and narrator_ at each press. Level indices are
  // told from one, so index 0 appears as "level 1".
  pilot_->onPress = [this](const autopilot::MenuPress& p) {
    const std::string role =
        p.role == autopilot::MenuRole::level
            ? fmt::format("level {}", *pilot_->level + 1)
            : std::string(autopilot::kMenuRoleNames[static_cast<std::size_t>(p.role)]);
    narrator_->tell(fmt::format("the player taps \"{}\" ({})", role, p.path));
  };
  return true;
}

// One frame of the splash or the menu, with a heading whenever another scene comes up.
void FromStartRunner::menuFrame() {
  rk::Engine& engine = session_->engine();
  // The name is compared before the frame runs, so a scene loaded during a frame is noticed on the
  // next call.
  if (engine.sceneName() != scene_) {
    scene_ = engine.sceneName();
    if (scene_ != scene::city)
      std::fprintf(out_, "\n%s\n", scene_ == scene::mainmenu ? "main menu" : scene_.c_str());
  }
  if (scene_ != scene::city) narrator_->watch();
  pilot_->update(options_.frameSeconds);
  session_->frame();
}

// Through the splash and the menu until the city loads level `index`; false when it does not
// within the menu's time.
bool FromStartRunner::throughMenuTo(int index) {
  rk::Engine& engine = session_->engine();
  pilot_->level = index;
  // After a won level the engine is still in the city. The scene must first be seen to change, or
  // the old level would be taken for the new one.
  bool left = engine.sceneName() != scene::city;
  const auto frames = static_cast<long>(kMenuSeconds / options_.frameSeconds);
  for (long f = 0; f < frames; ++f) {
    menuFrame();
    left = left || engine.sceneName() != scene::city;
    if (left && engine.sceneName() == scene::city) {
      // Set by hand because menuFrame() looked before the load. Left at the main menu, it would
      // make the closing wait in run() end at once.
      scene_ = scene::city;
      session_->frame();  // the level's first frame
      return true;
    }
  }
  return false;
}

int FromStartRunner::run() {
  if (!prepare()) return 2;
  std::fprintf(out_, "playing the whole way from the splash: city levels %d to %d\n", range_.first,
               range_.last);
  bool allWon = true;
  for (int i = range_.first; i <= range_.last && allWon; ++i) {
    if (!throughMenuTo(i)) {
      std::fprintf(out_, "  the menu did not lead to level %d within %.0f s\n", i + 1,
                   kMenuSeconds);
      allWon = false;
      break;
    }
    std::fprintf(out_, "\nlevel %d (index %d)\n", i + 1, i);
    // Pushed before the level is played, since the lambda below reads back().
    rickshaws_.push_back(drivenRickshaw());
    results_.push_back(playLoadedLevel(*session_, city_, options_, i, out_, [&](Narrator& n) {
      n.tell(fmt::format("the player drives rickshaw {}", rickshaws_.back()));
    }));
    allWon = results_.back().outcome == LevelResult::Outcome::won;
    // Set after a win only, before the next pass through the menu needs the level to be left.
    pilot_->leaveLevel = allWon;
  }
  if (allWon) {
    // Back on the level list, to see the next level open.
    pilot_->level.reset();
    const auto frames = static_cast<long>(kMenuSeconds / options_.frameSeconds);
    for (long f = 0; f < frames && scene_ != scene::mainmenu; ++f) menuFrame();
    menuFrame();
    // The loop ends in the very frame that first notices the menu, so two more give the narrator
    // time to look at it.
    menuFrame();
  }
  printSummary(out_, results_);
  // Unsaved data outranks the result: 3 is returned even when every level was won. Otherwise 0
  // means all won and 1 not, while 2 above means nothing was played.
  return reportUnsaved(out_, store_) ? 3 : allWon ? 0 : 1;
}

}  // namespace rickshaw::play
