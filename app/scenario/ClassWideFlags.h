#pragma once
// The game's class-wide flags and slots that a scenario may read by name ("menuManager.isNext",
// "gameplay.isRestart", "win_lose_checker.isPicked", ...): the selection state and the flags one
// scene leaves for the next. Read only: a scenario sets the selection through its "selection".

#include <string>
#include <vector>

namespace rickshaw::scenario {

struct ClassWideFlag {
  const char* name;
  const bool* flag = nullptr;   // a true/false flag, or
  const int* number = nullptr;  // a whole-number slot
};

const std::vector<ClassWideFlag>& classWideFlags();
// Nullptr when the game has no such flag.
const ClassWideFlag* classWideFlagNamed(const std::string& name);

}  // namespace rickshaw::scenario
