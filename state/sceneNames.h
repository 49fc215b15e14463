#pragma once
// The scenes the game loads by name; driving-scene behaviours compare the loaded scene's name
// with these. The first scene (splash and consent) is opened by the platform and has no name here.

namespace rickshaw::scene {

inline constexpr char mainmenu[] = "mainmenu";
inline constexpr char city[] = "city";
inline constexpr char highway[] = "highway";
inline constexpr char offroad[] = "offroad";
inline constexpr char multiPlayer[] = "multiPlayer";

}  // namespace rickshaw::scene
