#pragma once
// Bullet's contact run for a moving body and a ground plane, skipped while every box of the body
// stands well clear of the plane. Such a run tests each box's lowest corners against the plane and
// finds nothing, and so changes nothing: no point is added, no record made or dropped. Skipped,
// every result stays the same to the bit; a rickshaw's chassis rides half a metre above the road.

#include <btBulletCollisionCommon.h>

namespace rk {

// Bullet's near callback (the default one for every pair not skipped).
void nearGroundOrNot(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info);

// Whether the run of `pair` would find nothing and change nothing, by the rule above.
bool clearOfGround(const btBroadphasePair& pair, const btDispatcherInfo& info);

}  // namespace rk
