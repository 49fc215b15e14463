/*
 * Resolves the driven rickshaw through the current controller and filters arrivals by tag and
 * level state.
 */
#include "level/playerRickshaw.h"

#include "level/gameplay.h"
#include "platform/Engine.h"
#include "state/progress.h"

namespace rickshaw {

rk::Ref<rk::SceneObject> playerRickshaw(rk::Engine& engine) {
  const int c = selectedRickshaw(engine.store());
  // An index outside the list throws std::out_of_range.
  return gameplay::instace->players.at(static_cast<std::size_t>(c));
}

bool isPlayer(const rk::SceneObject& other) {
  return other.compareTag("Player");
}

bool arrivesInPlay(const rk::SceneObject& other) {
  const gameplay* level = gameplay::instace.get();
  // With no controller, the tag alone decides.
  return isPlayer(other) && !(level && level->levelFailed);
}

}  // namespace rickshaw
