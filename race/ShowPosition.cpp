/*
 * Turns a rider's progress and rank into movement on the driving screen. Checkpoint triggers write
 * the counter and the ranking writes the place; each frame reads both, sliding the marker toward a
 * target worked out from the counter and the badge toward the height of its place. Steps are speed
 * times frame time, so the pace does not depend on the frame rate. After the finish the marker
 * still moves, while the badge stops.
 */
#include "race/ShowPosition.h"

#include <charconv>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Ui.h"
#include "race/win_lose_checker.h"
#include "state/menuManager.h"

namespace rickshaw {

RK_DESCRIBE(ShowPosition, t) {
  t.field("Name", &ShowPosition::Name);
  t.field("reference", &ShowPosition::reference);
  t.field("green", &ShowPosition::green, rk::AssetKind::Sprites);
  t.field("red", &ShowPosition::red, rk::AssetKind::Sprites);
  t.field("nameTxt", &ShowPosition::nameTxt);
  t.field("pointer", &ShowPosition::pointer);
  t.field("totalCollidersCount", &ShowPosition::totalCollidersCount).atLeast(0);
  t.field("Passengers_Alert", &ShowPosition::Passengers_Alert);
}

ShowPosition::Comparer ShowPosition::sortPositionDescending() {
  // Counters 7 and 4 give -1, so the rider at 7 sorts first. The lambda captures nothing, which is
  // what lets it convert to the plain function pointer.
  return [](const ShowPosition& a, const ShowPosition& b) {
    if (a.PositionCounter < b.PositionCounter) return 1;
    if (a.PositionCounter > b.PositionCounter) return -1;
    return 0;
  };
}

int ShowPosition::reminderThreshold(int raceLevel) {
  return raceLevel == 0 ? 30 : 15;
}

std::optional<int> ShowPosition::checkpointNumber(const std::string& name) {
  int n = 0;
  const char* end = name.data() + name.size();
  const auto [at, error] = std::from_chars(name.data(), end, n);
  // Parsing stops at the first character that is not part of the number, so "12" gives 12 while
  // "12a" leaves at short of end and is refused. A number too large for int sets error.
  if (name.empty() || error != std::errc() || at != end) return std::nullopt;
  return n;
}

void ShowPosition::onTriggerEnter(rk::Collider& other) {
  if (other.object().compareTag("pos")) {
    const auto number = checkpointNumber(other.object().name());
    // A checkpoint misnamed in the course: this entry counts for nothing.
    if (!number) return;
    // Assigned, not incremented: entering the same checkpoint twice changes nothing, and driving
    // back to a lower one lowers the counter.
    PositionCounter = *number;
  }
  if (Name != "Player" || !Passengers_Alert) return;
  // Evaluated on every trigger entry, not only at checkpoints, so after a pickup the reminder goes
  // at the next trigger entered.
  if (PositionCounter >= reminderThreshold(menuManager::multiPlayerLevelNum))
    Passengers_Alert->setActive(!win_lose_checker::isPicked);
}

void ShowPosition::onFrame() {
  const float seconds = engine().time().deltaTime();
  moveMarker(seconds);
  if (auto finish = win_lose_checker::instance; finish && finish->complete) return;
  if (PositionNumber == 1) moveBadge(green, {0, 1, 0, 1}, kFirstY, seconds);
  if (PositionNumber == 2) moveBadge(red, {1, 0, 0, 1}, kSecondY, seconds);
}

void ShowPosition::moveMarker(float seconds) {
  // With 20 checkpoints, counter 5 puts the target at 5 / 20 * 345 = 86.25; without the float
  // casts the division would give 0 until the last checkpoint. A negative level turns into a huge
  // index and fails the size test.
  const auto level = static_cast<std::size_t>(menuManager::multiPlayerLevelNum);
  // A course without a count keeps the marker's last target.
  if (level < totalCollidersCount.size() && totalCollidersCount[level] > 0)
    temp = static_cast<float>(PositionCounter) / static_cast<float>(totalCollidersCount[level]) *
           kBarLength;
  if (!pointer) return;
  const float x = rk::moveTowards(rk::localPlace(*pointer).x, temp, kMarkerSpeed * seconds);
  rk::setLocalPlace(*pointer, {x, 0});
}

void ShowPosition::moveBadge(const std::string& sprite, rk::Color colour, float y, float seconds) {
  if (!reference) return;
  if (auto image = reference->getComponent<rk::Image>()) image->sprite = sprite;
  if (nameTxt) nameTxt->color = colour;
  rk::Vec2 p = rk::localPlace(*reference);
  // Between the two places lie 129 units, so a change of rank takes about 1.3 seconds to show in
  // full.
  p.y = rk::moveTowards(p.y, y, kBadgeSpeed * seconds);
  rk::setLocalPlace(*reference, p);
}

}  // namespace rickshaw
