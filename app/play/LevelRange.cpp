/*
 * Splits the text at its first dash, reads each side as a whole non-negative number, and returns
 * an inclusive range or the reason there is none.
 */
#include "app/play/LevelRange.h"

#include <fmt/format.h>

#include <charconv>

namespace rickshaw::play {

namespace {

std::optional<int> index(std::string_view text) {
  int n = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Stopping short of the end counts as failure, so "5x" is refused, and so is the empty side of
  // "3-".
  if (ec != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
  return n;
}

}  // namespace

std::optional<LevelRange> parseLevelRange(std::string_view text, std::string& why) {
  const auto dash = text.find('-');
  const auto first = index(text.substr(0, dash));
  const auto last = dash == std::string_view::npos ? first : index(text.substr(dash + 1));
  if (!first || !last) {
    why =
        fmt::format("\"{}\" is not a level index or a range of them (like \"5\" or \"0-9\")", text);
    return std::nullopt;
  }
  if (*last < *first) {
    why = fmt::format("\"{}\" ends before it starts (the first level comes first, as in \"{}-{}\")",
                      text, *last, *first);
    return std::nullopt;
  }
  return LevelRange{*first, *last};
}

}  // namespace rickshaw::play
