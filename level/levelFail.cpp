/*
 * Passes the player's contact with the volume on to the current gameplay controller; other
 * colliders do nothing.
 */
#include "level/levelFail.h"

#include "level/gameplay.h"
#include "level/playerRickshaw.h"

namespace rickshaw {

RK_DESCRIBE(levelFail, t) {}

void levelFail::onTriggerEnter(rk::Collider& other) {
  if (isPlayer(other.object())) gameplay::instace->failed();
}

}  // namespace rickshaw
