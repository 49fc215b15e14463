#pragma once
// Which career levels to play, by index: "5" or "0-9" (first and last, both included).

#include <optional>
#include <string>
#include <string_view>

namespace rickshaw::play {

struct LevelRange {
  int first = 0;
  int last = 0;
};

// The range written in `text`; nullopt with `why` said when it is not one.
std::optional<LevelRange> parseLevelRange(std::string_view text, std::string& why);

}  // namespace rickshaw::play
