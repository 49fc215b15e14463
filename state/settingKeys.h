#pragma once
// Keys of the settings the game reads (web addresses and the like); each reader gives its default.

namespace rickshaw::setting {

// The game's page in the application store, opened by the rate button. No default: a build
// without it opens nothing.
inline constexpr char storePage[] = "links.storePage";

}  // namespace rickshaw::setting
