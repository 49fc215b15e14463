#pragma once
// The player's rickshaw: which one is driven, and whether a stop's visitor is it.

#include "platform/Ref.h"

namespace rk {
class Engine;
class SceneObject;
}  // namespace rk

namespace rickshaw {

// The controller's rickshaw at the stored "currentPlayer".
rk::Ref<rk::SceneObject> playerRickshaw(rk::Engine& engine);

// Whether the collider that touched a stop is the player's rickshaw (tagged "Player").
bool isPlayer(const rk::SceneObject& other);

// Whether a stop, the parking slot or a pump takes this arrival: the player's rickshaw, in a level
// that has not failed (a failed level is neither won, paid nor refilled by driving on).
bool arrivesInPlay(const rk::SceneObject& other);

}  // namespace rickshaw
