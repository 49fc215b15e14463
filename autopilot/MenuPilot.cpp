/*
 * Chooses menu buttons by a fixed order of roles. Each update first refreshes seenSince_, which
 * holds when each usable button appeared; ready() reads it to hold back buttons shown too briefly,
 * and tap() erases the entry so that the button must wait again. Only the store visit is a
 * sequence across frames, kept in storeStep_.
 */
#include "autopilot/MenuPilot.h"

#include <charconv>

#include "platform/SceneObject.h"

namespace rickshaw::autopilot {

namespace {

rk::Ref<rk::Button> usableButton(const rk::Engine& engine, const std::string& path) {
  auto o = engine.findByPath(path);
  if (!o || !o->activeInHierarchy()) return {};
  // One disabled or non-interactable button component rules out the whole object, even when
  // another on it could be pressed.
  for (auto& b : o->getComponents<rk::Button>())
    if (!b->interactable || !b->enabled()) return {};
  return o->getComponent<rk::Button>();
}

}  // namespace

std::optional<MenuRole> menuRoleNamed(std::string_view name) {
  for (std::size_t i = 0; i < kMenuRoleNames.size(); ++i)
    if (kMenuRoleNames[i] == name) return static_cast<MenuRole>(i);
  return std::nullopt;
}

MenuPilot::MenuPilot(rk::Engine& engine, MenuPilotSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

std::optional<int> MenuPilot::amountOn(const rk::Engine& engine, const std::string& path) {
  auto o = engine.findByPath(path);
  if (!o) return std::nullopt;
  auto label = o->getComponent<rk::Text>();
  if (!label || label->text.size() < 2 || label->text[0] != '$') return std::nullopt;
  int amount = 0;
  const char* end = label->text.data() + label->text.size();
  // The number must run to the end of the text: "$1234" gives 1234, while "$1,200" stops at the
  // comma and gives none.
  auto [p, ec] = std::from_chars(label->text.data() + 1, end, amount);
  if (ec != std::errc() || p != end) return std::nullopt;
  return amount;
}

// Keeps when each usable button was first seen in its current showing.
void MenuPilot::look() {
  std::map<std::uint64_t, double> still;
  for (const auto& paths : settings_.buttons)
    for (const auto& path : paths)
      if (auto b = usableButton(engine_, path)) {
        const std::uint64_t serial = b->object().serial();
        auto old = seenSince_.find(serial);
        // Only buttons usable in this frame are carried over, so one that hides for a single frame
        // starts its wait again.
        still[serial] = old != seenSince_.end() ? old->second : now_;
      }
  seenSince_ = std::move(still);
}

rk::Ref<rk::Button> MenuPilot::ready(MenuRole role, std::size_t only) {
  const auto& paths = settings_.role(role);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // With `only` given, no other index is tried, so a level whose button is not ready is never
    // replaced by another level.
    if (only != SIZE_MAX && i != only) continue;
    auto b = usableButton(engine_, paths[i]);
    if (!b) continue;
    auto seen = seenSince_.find(b->object().serial());
    if (seen != seenSince_.end() && now_ - seen->second >= settings_.reactionSeconds) return b;
  }
  return {};
}

std::optional<MenuPress> MenuPilot::tap(MenuRole role, const rk::Ref<rk::Button>& button) {
  MenuPress press{role, button->object().path()};
  // Erased before the press, so a press that fails also waits a full reaction time before the next
  // try.
  seenSince_.erase(button->object().serial());  // its next showing counts anew
  if (!pressButton(button->object())) return std::nullopt;
  if (onPress) onPress(press);
  return press;
}

std::optional<MenuPress> MenuPilot::update(double seconds) {
  now_ += seconds;
  look();
  if (auto b = ready(MenuRole::accept)) return tap(MenuRole::accept, b);
  if (leaveLevel)
    if (auto b = ready(MenuRole::backToMenu)) {
      leaveLevel = false;
      return tap(MenuRole::backToMenu, b);
    }
  // `level` stays set after the tap, so its button is tapped again if it remains on screen.
  if (level)
    if (auto b = ready(MenuRole::level, static_cast<std::size_t>(*level)))
      return tap(MenuRole::level, b);
  if (auto pressed = store()) return pressed;
  for (MenuRole r : {MenuRole::play, MenuRole::career, MenuRole::environment})
    if (auto b = ready(r)) return tap(r, b);
  return std::nullopt;
}

// One visit: look at the next rickshaw, buy it when the cash covers it, else step back; start.
std::optional<MenuPress> MenuPilot::store() {
  bool onScreen = false;
  // Tested without the reaction wait: right after a tap ready() finds nothing for a while, and
  // resetting on that would lose the visit's step.
  for (const auto& path : settings_.role(MenuRole::storeNext))
    onScreen = onScreen || usableButton(engine_, path);
  if (!onScreen) storeStep_ = StoreStep::arrived;
  auto next = ready(MenuRole::storeNext);
  if (!next) return std::nullopt;
  auto buy = ready(MenuRole::buy);
  auto start = ready(MenuRole::start);
  switch (storeStep_) {
    case StoreStep::arrived:
      if (!start) return std::nullopt;
      storeStep_ = StoreStep::lookedAtNext;
      return tap(MenuRole::storeNext, next);
    case StoreStep::lookedAtNext: {
      if (buy) {
        const auto cash = amountOn(engine_, settings_.cash);
        const auto price = amountOn(engine_, settings_.price);
        storeStep_ = StoreStep::chosen;
        // An unreadable label counts as not affordable. Equal amounts buy: $500 covers a price of
        // $500, $499 steps back.
        if (cash && price && *cash >= *price) return tap(MenuRole::buy, buy);
        if (auto prev = ready(MenuRole::storePrev)) return tap(MenuRole::storePrev, prev);
        return std::nullopt;
      }
      // The next one is owned already (the list wrapped around): back to the selected one.
      if (start)
        if (auto prev = ready(MenuRole::storePrev)) {
          storeStep_ = StoreStep::chosen;
          return tap(MenuRole::storePrev, prev);
        }
      // Neither choice is ready yet, so the step stays and the next frame looks again.
      return std::nullopt;
    }
    case StoreStep::chosen:
      if (!start) return std::nullopt;
      storeStep_ = StoreStep::started;
      return tap(MenuRole::start, start);
    case StoreStep::started:
      // Nothing more is tapped here until the store's next button leaves the screen, which resets
      // the step to arrived.
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace rickshaw::autopilot
