#pragma once
// The play settings kept beside a scene file (city.json → city.play.json): what the autopilot is
// told about the scene (its buttons by role, its gauge, its driving style) and, optionally, the
// levels played when none are chosen. The format is described in the README ("Play settings").

#include <optional>
#include <string>
#include <vector>

#include "app/play/LevelRange.h"
#include "autopilot/AutopilotSettings.h"
#include "autopilot/MenuPilot.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneError.h"

namespace rickshaw::play {

// A driving scene's file has "autopilot"; the menu's has "menu", the menu pilot's buttons.
struct PlaySettings {
  autopilot::AutopilotSettings autopilot;
  std::optional<LevelRange> levels;
  std::optional<autopilot::MenuPilotSettings> menu;
};

struct PlaySettingsRead {
  PlaySettings settings;
  std::vector<rk::scene::SceneError> errors;  // empty: good to play
};

// The settings file that belongs to a scene file.
std::string playSettingsPathFor(const std::string& sceneFile);

// Tests and the fuzzer give the file from memory.
PlaySettingsRead readPlaySettings(const std::string& path,
                                  const rk::scene::FileReader& reader = rk::scene::diskReader());

}  // namespace rickshaw::play
