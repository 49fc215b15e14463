/*
 * Ranks the player's and the opponent's rickshaws at a short repeating interval and writes each
 * one's place into its PositionNumber.
 */
#include "race/PositionManger.h"

#include <algorithm>

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(PositionManger, t) {
  t.step("CheckPosition", &PositionManger::CheckPosition);
}

namespace {

rk::Ref<ShowPosition> riderTagged(rk::Engine& engine, const char* tag) {
  auto o = engine.findWithTag(tag);
  return o ? o->getComponent<ShowPosition>() : rk::Ref<ShowPosition>();
}

}  // namespace

void PositionManger::onStart() {
  Riders = {riderTagged(engine(), "myPlayer"), riderTagged(engine(), "opponent")};
  invokeRepeating("CheckPosition", 1, 0.1);
}

void PositionManger::CheckPosition() {
  // Emptied references go first, since the comparison dereferences both sides; a rider left alone
  // then gets place 1.
  std::erase_if(Riders, [](const rk::Ref<ShowPosition>& r) { return !r; });
  const auto compare = ShowPosition::sortPositionDescending();
  // Stable, so riders that compare equal keep their order from the previous check instead of
  // swapping places.
  std::stable_sort(Riders.begin(), Riders.end(),
                   [compare](const rk::Ref<ShowPosition>& a, const rk::Ref<ShowPosition>& b) {
                     return compare(*a, *b) < 0;
                   });
  for (std::size_t i = 0; i < Riders.size(); ++i)
    Riders[i]->PositionNumber = static_cast<int>(i) + 1;
}

}  // namespace rickshaw
