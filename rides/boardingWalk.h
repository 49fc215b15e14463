#pragma once
// The walk of a waiting passenger to its seat, shared by the pickup passenger and the race
// opponent's: it walks while its stop's boarding runs, and boards on reaching the seat once it may.

#include "platform/Animation.h"
#include "platform/Navigation.h"
#include "platform/Ref.h"

namespace rickshaw {

struct BoardingWalk {
  static constexpr char kWalkClip[] = "walk";

  rk::Ref<rk::ClipAnimation> anim;
  rk::Ref<rk::NavAgent> agent;
  rk::Ref<rk::SceneObject> seat;  // where it walks to
  float reach = 0;                // how near the seat counts as arrived
};

// One physics step of the walk. While `boarding` holds, the passenger walks towards the seat, its
// clip started once as the walk starts. On the step it is within reach with `mayBoard`, and not
// `arrived` yet, it stops, `arrived` is set and `boarding` ends (for every passenger of the stop:
// the first to arrive ends it); true then, and the caller plays its boarding.
bool stepBoardingWalk(const BoardingWalk& walk, bool& boarding, bool mayBoard, bool& arrived);

}  // namespace rickshaw
