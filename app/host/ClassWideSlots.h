#pragma once
// The game's class-wide slots (the menu's selection, the controllers' instances, the flags one
// scene leaves for the next), all in one place: a new slot is added to the reset here.

namespace rickshaw::host {

// Puts every class-wide slot of the game back as a fresh start of the game finds it.
void resetClassWideSlots();

}  // namespace rickshaw::host
