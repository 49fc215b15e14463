#pragma once
// The main menu's behaviour. Its class-wide slots are the selection state: the player's choice of
// mode, environment and level, carried from the menu into a driving scene and back. They are zero
// when the process starts, survive every scene load and are never stored.

#include "platform/Component.h"

namespace rickshaw {

class menuManager : public rk::Behaviour {
  RK_COMPONENT(menuManager)
 public:
  // 0-based index of the chosen level of each career and of the races.
  static inline int levelNum = 0;
  static inline int highwayLevelNum = 0;
  static inline int offroadLevelNum = 0;
  static inline int multiPlayerLevelNum = 0;
  // A driving scene went back to the menu, which is to reopen the level list.
  static inline bool isNext = false;
  // City and highway free mode (cleared at every start of the main menu).
  static inline bool freeMode = false;
  static inline bool highwayFreeMode = false;
  // The chosen environment or mode.
  static inline bool offroadMode = false;
  static inline bool highwayMode = false;
  static inline bool multiPlayerMode = false;
};

}  // namespace rickshaw
