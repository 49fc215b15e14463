#pragma once
// Reads a scenario file, all or nothing: a scenario, or every problem of the file, each naming
// the file and the JSON pointer (or line and column) of the problem.

#include <string>
#include <vector>

#include "app/scenario/Scenario.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneError.h"

namespace rickshaw::scenario {

struct ReadResult {
  Scenario scenario;
  std::vector<rk::scene::SceneError> errors;  // empty: the scenario is good to run
};

ReadResult readScenario(const std::string& path,
                        const rk::scene::FileReader& reader = rk::scene::diskReader());
ReadResult readScenarioText(const std::string& path, const std::string& text);

// Reads an autopilot object (the format of a scenario's "autopilot") into `out`; each problem is
// added to `errors`, naming `file` and its JSON pointer under `at`.
void readAutopilotSettings(const rk::scene::Json& v, const std::string& file, const std::string& at,
                           autopilot::AutopilotSettings& out,
                           std::vector<rk::scene::SceneError>& errors);

// The selection slots a scenario can set, by name.
const std::vector<std::string>& levelSlotNames();
const std::vector<std::string>& flagNames();

}  // namespace rickshaw::scenario
