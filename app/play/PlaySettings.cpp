#include "app/play/PlaySettings.h"

#include <filesystem>

#include "app/scenario/ScenarioReader.h"
#include "engine/scene/JsonFile.h"

namespace rickshaw::play {

std::string playSettingsPathFor(const std::string& sceneFile) {
  std::filesystem::path p(sceneFile);
  return (p.parent_path() / (p.stem().string() + ".play.json")).string();
}

PlaySettingsRead readPlaySettings(const std::string& path) {
  PlaySettingsRead r;
  const auto error = [&](const std::string& at, const std::string& message) {
    r.errors.push_back({path, at, "", "", message});
  };
  const auto json = rk::scene::readJson(path, rk::scene::diskReader());
  if (json.error) return r.errors.push_back(*json.error), r;
  const auto& root = json.root;
  if (!root.is_object())
    return error("", "expected an object, found " + rk::scene::describeJson(root)), r;
  for (const auto& [key, value] : root.items())
    if (key != "autopilot" && key != "levels")
      error("/" + key, "unknown key \"" + key + "\"; expected one of \"autopilot\", \"levels\"");
  if (!root.contains("autopilot"))
    error("", "missing \"autopilot\": the buttons and gauge the autopilot plays with");
  else
    scenario::readAutopilotSettings(root["autopilot"], path, "/autopilot", r.settings.autopilot,
                                    r.errors);
  if (root.contains("levels")) {
    std::string why;
    if (!root["levels"].is_string())
      error("/levels",
            "expected a string like \"0-9\", found " + rk::scene::describeJson(root["levels"]));
    else if (auto range = parseLevelRange(root["levels"].get<std::string>(), why))
      r.settings.levels = range;
    else
      error("/levels", why);
  }
  return r;
}

}  // namespace rickshaw::play
