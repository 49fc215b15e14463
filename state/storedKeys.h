#pragma once
// Keys of the stored progress (whole numbers; a key never written reads 0, which is also each
// key's meaning at first launch).

#include <array>

namespace rickshaw::key {

// The player's money, shown as "$" and the amount.
inline constexpr char cash[] = "cash";
// Index 0 to 5 of the selected rickshaw; indexes every per-rickshaw array of a scene.
inline constexpr char currentPlayer[] = "currentPlayer";
// 1 once rickshaw 1 to 5 has been bought (rickshaw 0 is owned from the start).
inline constexpr char rickshaw1[] = "rickshaw1";
inline constexpr char rickshaw2[] = "rickshaw2";
inline constexpr char rickshaw3[] = "rickshaw3";
inline constexpr char rickshaw4[] = "rickshaw4";
inline constexpr char rickshaw5[] = "rickshaw5";
// Index of the highest unlocked level of each career (city, highway, offroad) and of the races.
inline constexpr char levels[] = "levels";
inline constexpr char highwaylevels[] = "highwaylevels";
inline constexpr char offroadLevels[] = "offroadLevels";
inline constexpr char multiPlayerLevels[] = "multiPlayerLevels";
// 0: sound on; 1: sound off.
inline constexpr char sound[] = "sound";
// First-run consent: 0 not yet accepted, 1 accepted, 2 the menu has started since.
inline constexpr char once[] = "once";

// Every key above: the whole of the stored progress.
inline constexpr std::array<const char*, 13> all = {
    cash,   currentPlayer, rickshaw1,     rickshaw2,         rickshaw3, rickshaw4, rickshaw5,
    levels, highwaylevels, offroadLevels, multiPlayerLevels, sound,     once};

}  // namespace rickshaw::key
