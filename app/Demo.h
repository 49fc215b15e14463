#pragma once
// A small built-in demo: two scenes run headless that show the engine's hooks, timed steps,
// routines in game and real time, the store and a scene load, printing what happens.

#include "platform/Engine.h"

namespace rickshaw::demo {

void addScenes(rk::Engine& engine);

}  // namespace rickshaw::demo
