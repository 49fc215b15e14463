/*
 * Turns one look per frame into one line per change, by comparing what is shown with what was
 * remembered. appeared() catches objects going from hidden to shown, typedOut() waits for a label
 * to stand still, and passengers, gauge and cash are compared as numbers. Along the way outcome()
 * and slip() set the flags behind won() and failed(), by which the caller knows when to end the
 * level.
 */
#include "app/play/Narrator.h"

#include <fmt/format.h>

#include <cmath>

#include "app/play/ShownText.h"
#include "fuel/fuelFilling.h"
#include "intro/driverScript.h"
#include "level/completeScript.h"
#include "level/gameplay.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Store.h"
#include "platform/Vehicle.h"
#include "rides/notificationView.h"
#include "rides/pickUpCall.h"
#include "rides/slipDetails.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw::play {

namespace {

// A typed slip line counts as written once it has not changed for this long (game seconds);
// longer than any typing step between two characters.
constexpr double kTypedOut = 1.0;
constexpr float kGaugeStep = 1e-4f;  // smaller changes of the gauge are not seen

std::string percent(float fill) {
  return fmt::format("{:.0f}%", fill * 100);
}

// Gives the tail of a sentence: nothing for an empty label, else a colon and the words in quotes.
std::string quotedOrNot(const std::string& text) {
  return text.empty() ? "" : ": \"" + text + "\"";
}

}  // namespace

// cash_ starts at the stored balance, so the first look reports no change. The race narration
// speaks through tell() and so shares this narrator's clock and output.
Narrator::Narrator(rk::Engine& engine, const rk::KeyValueStore& store, std::string gauge, Line line)
    : engine_(engine),
      store_(store),
      gaugePath_(std::move(gauge)),
      line_(std::move(line)),
      race_(engine, store, [this](const std::string& text) { tell(text); }),
      cash_(store.getInt(key::cash)) {}

double Narrator::now() const {
  return engine_.time().timeSinceLevelLoad();
}

void Narrator::tell(const std::string& text) {
  line_(now(), text);
}

bool Narrator::appeared(const std::string& what, const rk::Ref<rk::SceneObject>& o) {
  const bool shown = isShown(o);
  // A key not seen before starts as hidden, so an object already on show at the first look counts
  // as appearing. Two watched objects must not share a key, or each would overwrite the other's
  // state.
  bool& was = shown_[what];
  const bool appearedNow = shown && !was;
  was = shown;
  return appearedNow;
}

// A typed line is told once it has stood still long enough to be read.
bool Narrator::typedOut(const std::string& key, const std::string& text) {
  Label& l = typed_[key];
  // Any new character restarts the wait. A line that last changed at 10.4 s is told at the first
  // look from 11.4 s on, and not again until its text changes.
  if (text != l.text) l = {text, now(), false};
  if (l.told || l.text.empty() || now() - l.changedAt < kTypedOut) return false;
  l.told = true;
  return true;
}

// A line of a call: said when it shows if it has no label, else once its words are typed out.
void Narrator::callLine(const std::string& key, const char* which,
                        const rk::Ref<rk::SceneObject>& o) {
  if (appeared(key, o)) {
    // Forgetting the old text lets a later call with the same words be told again, after a fresh
    // wait.
    typed_.erase(key);
    if (!o->getComponentInChildren<rk::Text>())
      tell(fmt::format("the call shows its {} line", which));
  }
  if (isShown(o) && typedOut(key, labelOf(o))) tell("the call: \"" + labelOf(o) + "\"");
}

// Changes seen in the same frame are told in this order.
void Narrator::watch() {
  phone();
  tips();
  passengers();
  pump();
  gauge();
  parking();
  race_.watch();
  outcome();
  slip();
  cash();
  pedestrians();
}

// A pedestrian seen starting to fall: a new play of its "fall" clip since the last look.
void Narrator::pedestrians() {
  if (!peopleFound_) {
    for (auto& person : engine_.findAllWithTag("People")) people_.push_back({person, {}, 0});
    peopleFound_ = true;
  }
  // Nothing played anywhere since the last look: nobody has started falling.
  const std::uint64_t changes = rk::ClipAnimation::changesEverywhere();
  if (clipChangesSeen_ == changes) return;
  // The first look has no earlier count to match, so it goes on to the figures.
  clipChangesSeen_ = changes;
  for (auto& [person, clips, seen] : people_) {
    // A figure's clips go with it: while they are there, so is the figure.
    const rk::ClipAnimation* c = clips.get();
    if (!c) {
      if (!person) continue;
      clips = person->getComponent<rk::ClipAnimation>();
      c = clips.get();
      if (!c) continue;
    }
    const auto played = c->playCount();
    // The play count tells a new fall from one still going on: if it rises from 3 to 4 with "fall"
    // current, the fall is told; at the next look it is still 4 and nothing is said.
    if (played != seen && c->current() == "fall" && c->object().activeInHierarchy()) {
      ++knockedDown_;
      tell("a pedestrian is knocked down");
    }
    seen = played;
  }
}

void Narrator::phone() {
  if (auto intro = driverScript::instance) {
    if (appeared("intro phone", intro->screenPhone))
      tell("the driver's phone rings: a ride request");
    callLine("intro line 1", "first", intro->text1);
    callLine("intro line 2", "second", intro->text2);
  }
  if (auto call = pickUpCall::instance) {
    if (appeared("call phone", call->screenPhone)) tell("the phone rings: the next ride request");
    callLine("call line 1", "first", call->text1);
    callLine("call line 2", "second", call->text2);
  }
}

void Narrator::tips() {
  auto panel = notificationView::instance;
  auto description = panel ? panel->description : rk::Ref<rk::Text>();
  const bool shown = description && description->object().activeInHierarchy();
  // Asked before the early return below, so that a hidden panel is remembered as hidden. Otherwise
  // a tip coming back with the same words would not be told.
  const bool reshown =
      appeared("tip", description ? rk::Ref<rk::SceneObject>(&description->object()) : nullptr);
  if (!shown) return;
  if (reshown || description->text != tip_) {
    tip_ = description->text;
    tell("tip on the notification panel: \"" + tip_ + "\"");
  }
}

// The passenger figures drawn in the rickshaw being driven.
void Narrator::passengers() {
  int seated = 0;
  if (auto vehicle = rk::VehicleController::current)
    for (const auto& r : vehicle->object().getComponentsInChildren<rk::Renderer>())
      if ((r->object().compareTag("passenger") || r->object().compareTag("passenger1")) &&
          r->enabled() && r->object().activeInHierarchy())
        ++seated;
  // Only the difference between two looks is told: going from 0 to 3 says 3 board, and from 3 to 1
  // says 2 get out. Without a current vehicle the count is 0.
  if (seated > seated_) tell(fmt::format("{} passengers board the rickshaw", seated - seated_));
  if (seated < seated_)
    tell(fmt::format("{} passengers get out at their drop point", seated_ - seated));
  seated_ = seated;
}

void Narrator::pump() {
  auto station = fuelFilling::instance;
  if (!station) return;
  if (appeared("pump offer", station->fuelPanel))
    tell("at the pump, the attendant offers a refill for " +
         (station->priceTxt ? station->priceTxt->text : std::string("an unshown price")));
  if (appeared("pump short of cash", station->notEnoughCash))
    tell("not enough cash for the refill");
}

void Narrator::gauge() {
  if (auto level = gameplay::instace; level && appeared("fuel warning", level->fuelWarning))
    tell("the low-fuel warning shows");
  const auto fill = gaugeReading();
  // An unreadable gauge leaves the memory alone, so a fill in progress carries on once the gauge
  // is back.
  if (!fill) return;
  // Readings of 0.20, 0.21, 0.60 and 0.60 give a single line: the rise starts at the second with
  // 0.20 kept as its beginning, and the fourth, no longer rising, tells "from 20% to 60%". The
  // very first reading is only stored.
  if (lastGauge_ && *fill > *lastGauge_ + kGaugeStep) {
    if (!rising_) gaugeBefore_ = lastGauge_;
    rising_ = true;
  } else if (rising_) {
    rising_ = false;
    tell("the fuel gauge fills from " + percent(*gaugeBefore_) + " to " + percent(*fill));
  }
  lastGauge_ = fill;
}

std::optional<float> Narrator::gaugeReading() const {
  // A configured path replaces the controller's gauge altogether: if its image is hidden or not
  // found there is no reading, and no falling back.
  if (!gaugePath_.empty()) {
    auto o = engine_.findByPath(gaugePath_);
    auto image = o && o->activeInHierarchy() ? o->getComponent<rk::Image>() : rk::Ref<rk::Image>();
    if (!image) return std::nullopt;
    return image->fillAmount;
  }
  auto level = gameplay::instace;
  if (!level || !level->fuelImg || !level->fuelImg->object().activeInHierarchy())
    return std::nullopt;
  return level->fuelImg->fillAmount;
}

// The slot's walking driver shows when the rickshaw has parked in it and he gets out.
void Narrator::parking() {
  auto level = gameplay::instace;
  if (!level) return;
  // The slots are gathered once, at the first look that finds the controller. Their place in the
  // list then serves as their key, so each slot is told separately.
  if (!slotsFound_) {
    for (const auto& o : level->levels)
      if (o)
        for (const auto& s : o->getComponentsInChildren<completeScript>()) slots_.push_back(s);
    slotsFound_ = true;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] && appeared(fmt::format("parked {}", i), slots_[i]->walkingDriver))
      tell("the rickshaw parks in its slot and the driver gets out");
}

void Narrator::outcome() {
  auto level = gameplay::instace;
  if (!level) return;
  if (appeared("victory", level->victory)) {
    const std::string levelText = level->victoryLevelTxt ? level->victoryLevelTxt->text : "";
    const std::string praise = level->victoryJobTxt ? level->victoryJobTxt->text : "";
    tell("victory! level " + levelText + quotedOrNot(praise));
  }
  if (appeared("complete panel", level->completePanel)) {
    // Decided once, as the panel appears. With a slip inside, the level is not yet won: that waits
    // until slip() has told every line.
    completeWithoutSlip_ = !level->completePanel->getComponentInChildren<slipDetails>();
    tell(completeWithoutSlip_ ? "the complete panel shows"
                              : "the complete panel shows the trip slip");
  }
  if (appeared("fail effect", level->failEffect)) tell("the level fails");
  if (appeared("continue panel", level->continuePanel))
    tell("the continue panel offers a video to go on");
  if (appeared("fail panel", level->failPanel)) {
    tell("the level-failed panel shows" +
         quotedOrNot(level->failLevelTxt ? level->failLevelTxt->text : ""));
    // Only this panel ends the level as failed. The fail effect and the continue panel are merely
    // told, so play can go on after a video.
    failed_ = true;
  }
}

void Narrator::slip() {
  auto level = gameplay::instace;
  if (!level || !isShown(level->completePanel) || slipComplete_) return;
  auto details = level->completePanel->getComponentInChildren<slipDetails>();
  if (!details) return;
  const std::pair<const char*, rk::Ref<rk::Text>> lines[] = {{"date", details->dateTxt},
                                                             {"distance", details->distanceTxt},
                                                             {"passengers", details->passengerTxt},
                                                             {"fare", details->fareTxt},
                                                             {"time", details->timeTxt}};
  bool all = true;
  for (const auto& [name, text] : lines) {
    const std::string key = std::string("slip ") + name;
    const std::string current = text ? text->text : "";
    if (typedOut(key, current)) {
      tell(fmt::format("trip slip, {}: {}", name, current));
      // "$1400" gives a fare of 1400; a text without the leading dollar sign leaves the fare
      // unset.
      if (std::string(name) == "fare" && current.size() > 1 && current[0] == '$')
        fare_ = std::atoi(current.c_str() + 1);
    }
    // A line that stays empty is never told and so keeps the slip, and with it won(), from being
    // complete.
    all = all && typed_[key].told;
  }
  slipComplete_ = all;
}

void Narrator::cash() {
  const int shown = store_.getInt(key::cash);
  if (shown == cash_) return;
  tell("cash " + moneyText(cash_) + " -> " + moneyText(shown));
  // Only drops are added up: 500 to 420 to 1820 leaves 80 spent, whatever was earned afterwards.
  if (shown < cash_) spent_ += cash_ - shown;
  cash_ = shown;
}

}  // namespace rickshaw::play
