// Scenario files and the play settings beside a scene, both with the autopilot's settings.
#include "app/play/PlaySettings.h"
#include "app/scenario/ScenarioReader.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzTargets.h"

namespace rk::fuzz {

int playSettingsFile(const std::uint8_t* data, std::size_t size) {
  const auto& assets = ShippedAssets::instance();
  const std::string file = assets.folder() + "/scenes/city.play.json";
  const std::string text = textOf(data, size);
  for (const auto& e : rickshaw::play::readPlaySettings(file, assets.readerWith(file, text)).errors)
    (void)e.toString();
  return 0;
}

int scenarioFile(const std::uint8_t* data, std::size_t size) {
  // Named as a file of the shipped scenarios, so that their relative scene paths hold.
  const std::string file = RK_SOURCE_DIR "/scenarios/fuzzed.json";
  for (const auto& e : rickshaw::scenario::readScenarioText(file, textOf(data, size)).errors)
    (void)e.toString();
  return 0;
}

}  // namespace rk::fuzz
