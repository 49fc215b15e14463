/*
 * Tells the events of a race by looking at the scene again and again and comparing each look with
 * what was remembered from the one before. Each watch() goes through the start, the places, the
 * finish, the panels and the stored unlocks in turn, and hands a line of text to the callback when
 * something has changed. The start must be looked at before the finish, because crossings count
 * only once the start has been seen.
 */
#include "app/play/RaceNarration.h"

#include <fmt/format.h>

#include <cmath>

#include "app/play/ShownText.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"
#include "race/MultiPlayer_Manager.h"
#include "race/ShowPosition.h"
#include "race/win_lose_checker.h"
#include "state/menuManager.h"
#include "state/storedKeys.h"

namespace rickshaw::play {

namespace {

// The rider shown on the player's rickshaw.
rk::Ref<ShowPosition> playerRider(const rk::Engine& engine) {
  // Looked up afresh at each call, so no reference to the rider is held between looks.
  auto o = engine.findWithTag("myPlayer");
  return o ? o->getComponent<ShowPosition>() : rk::Ref<ShowPosition>();
}

// The checkpoints of the race being run, as the rider's progress bar counts them.
int checkpointCount(const ShowPosition& rider) {
  // The race number counts from 0 and indexes the list directly. With three entries, race 2 reads
  // the last one and race 3 gives 0; a negative number becomes a huge index and gives 0 too.
  const auto race = static_cast<std::size_t>(menuManager::multiPlayerLevelNum);
  return race < rider.totalCollidersCount.size() ? rider.totalCollidersCount[race] : 0;
}

}  // namespace

// The unlock counter is read at once, so races unlocked before the narration began are not told as
// new.
RaceNarration::RaceNarration(rk::Engine& engine, const rk::KeyValueStore& store, Tell tell)
    : engine_(engine),
      store_(store),
      tell_(std::move(tell)),
      unlocked_(store.getInt(key::multiPlayerLevels)) {}

// True on the look where the object goes from hidden to shown. Looks that go hidden, shown, shown,
// hidden, shown give true at the second and the fifth. `what` is the memory's key, so each watched
// thing needs a name of its own.
bool RaceNarration::appeared(const std::string& what, const rk::Ref<rk::SceneObject>& o) {
  const bool shown = isShown(o);
  bool& was = shown_[what];
  const bool now = shown && !was;
  was = shown;
  return now;
}

std::string RaceNarration::opponentName() const {
  auto manager = MultiPlayer_Manager::instance;
  const std::string name =
      manager && manager->gamePlayOpponetName ? manager->gamePlayOpponetName->text : "";
  return name.empty() ? "the opponent" : name;
}

void RaceNarration::watch() {
  if (!MultiPlayer_Manager::instance) return;
  start();
  places();
  finish();
  panels();
  unlocks();
}

void RaceNarration::start() {
  auto& m = *MultiPlayer_Manager::instance;
  if (appeared("start panel", m.startPanel))
    tell_("the start panel: choosing the opponent for race " +
          std::to_string(menuManager::multiPlayerLevelNum + 1));
  // Each opponent is remembered under its index, so showing another one is told even if an earlier
  // one is still up.
  for (std::size_t i = 0; i < m.opponent_to_Active.size(); ++i)
    if (appeared(fmt::format("opponent {}", i), m.opponent_to_Active[i]))
      tell_("the opponent: " + (m.opponentName ? m.opponentName->text : std::string("?")));
  if (auto level = gameplay::instace; level && appeared("driving screen", level->gamePlayPanel)) {
    tell_("the engines start: the race is on");
    started_ = true;
  }
}

// The player's badge: green in first place, red in second.
void RaceNarration::places() {
  auto rider = playerRider(engine_);
  auto badge = rider && rider->reference ? rider->reference->getComponent<rk::Image>()
                                         : rk::Ref<rk::Image>();
  if (!badge || !isShown(rider->reference)) return;
  // Any other sprite gives an empty place, which tells nothing and leaves the remembered place as
  // it was.
  const std::string place = badge->sprite == rider->green ? "first"
                            : badge->sprite == rider->red ? "second"
                                                          : "";
  if (!place.empty() && place != place_ && isShown(gameplay::instace->gamePlayPanel))
    tell_(fmt::format("the player is {} (checkpoint {} of {})", place, rider->PositionCounter,
                      checkpointCount(*rider)));
  // Remembered even while the driving screen is hidden, so a place taken then is not told late
  // when the screen comes up.
  if (!place.empty()) place_ = place;
  if (appeared("reminder", rider->Passengers_Alert))
    tell_("the reminder shows: \"" + labelOf(rider->Passengers_Alert) + "\"");
}

// A rickshaw crosses the finish line when it is inside the line's volume (with a metre's slack
// along the way: a frame at speed can carry it across the thin volume).
bool RaceNarration::crossed(const std::string& who, const rk::Ref<rk::SceneObject>& rickshaw) {
  auto line = win_lose_checker::instance;
  auto box = line ? line->object().getComponent<rk::BoxCollider>() : rk::Ref<rk::BoxCollider>();
  if (!box || !rickshaw) return false;
  // In the line's own space the test works whichever way the line is turned. Height is left out:
  // only x and z are compared below.
  const rk::Vec3 local =
      line->transform().worldToLocal() * glm::vec4(rickshaw->transform().position(), 1.0f);
  const rk::Vec3 d = local - box->center;
  const bool inside = std::abs(d.x) <= box->size.x / 2 && std::abs(d.z) <= box->size.z / 2 + 1;
  bool& was = shown_["finish " + who];
  const bool now = inside && !was;
  // Unlike appeared(), this never goes back to false: a rickshaw that rolls out of the volume and
  // in again is told only once.
  was = was || inside;
  return now;
}

void RaceNarration::finish() {
  auto& m = *MultiPlayer_Manager::instance;
  auto level = gameplay::instace;
  // From the start on, also once the outcome screens have taken the driving screen away.
  if (!level || !started_) return;
  // Each rickshaw has its own memory, so both crossings are told, the opponent's first if they
  // fall in the same look.
  if (crossed("opponent", m.opponent)) tell_(opponentName() + " crosses the finish line");
  if (level->myPlayer && crossed("player", rk::Ref<rk::SceneObject>(&level->myPlayer->object())))
    tell_("the player crosses the finish line");
}

void RaceNarration::panels() {
  auto& m = *MultiPlayer_Manager::instance;
  if (appeared("win panel", m.winPanel)) tell_("the win panel: \"" + labelOf(m.winPanel) + "\"");
  if (appeared("lose panel", m.losePanel))
    tell_("the lose panel: \"" + labelOf(m.losePanel) + "\"");
}

void RaceNarration::unlocks() {
  const int unlocked = store_.getInt(key::multiPlayerLevels);
  // The counter holds the last unlocked race counted from 0, hence the 1 added: a rise from 1 to 2
  // is told as race 3. A rise by more than one gives a single line, for the highest.
  if (unlocked > unlocked_) tell_(fmt::format("race {} unlocked", unlocked + 1));
  unlocked_ = unlocked;
}

}  // namespace rickshaw::play
