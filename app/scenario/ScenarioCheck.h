#pragma once
// The checks of a scenario against the scenes it plays, made before anything plays: every object
// a step or a fact names is an object of one of those scenes (the start scene and every scene of
// the game, any of which a tap or a timer may load), so a misspelt path is refused with its place
// in the file rather than found absent an hour into a drive.

#include "app/scenario/ScenarioReader.h"

namespace rickshaw::scenario {

// Adds an error to `r` for each object path that no scene of the scenario has, and for each scene
// a fact names that the game does not have.
void checkNamedObjects(ReadResult& r);

}  // namespace rickshaw::scenario
