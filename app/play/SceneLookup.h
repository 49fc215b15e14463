#pragma once
// Finding the scene file to play and how many career levels it has.

#include <optional>
#include <string>

namespace rk::scene {
struct ScenePlan;
}

namespace rickshaw::play {

// The city scene, and the test level played in its place until the city exists.
inline constexpr char kCityScene[] = "assets/scenes/city.json";
inline constexpr char kTestLevelScene[] = "tests/rides/scenes/two_rides.json";
// The other careers, played after the city's by `rickshaw play --all`.
inline constexpr char kHighwayScene[] = "assets/scenes/highway.json";
inline constexpr char kOffroadScene[] = "assets/scenes/offroad.json";
inline constexpr char kRaceScene[] = "assets/scenes/multiPlayer.json";

// `path` as given when it exists (absolute, or from the current folder), else from `sourceDir`;
// nullopt with `why` said when neither exists.
std::optional<std::string> findSceneFile(const std::string& path, const std::string& sourceDir,
                                         std::string& why);

// The length of the gameplay controller's "levels" in the scene file; nullopt with `why` said
// when the file has no controller with levels.
std::optional<int> careerLevelCount(const std::string& sceneFile, std::string& why);
// The same in a scene read already; nullopt when it has no controller with levels.
std::optional<int> careerLevelCount(const rk::scene::ScenePlan& plan);

}  // namespace rickshaw::play
