#pragma once
// Reads the facts of a scenario's "expect", "print" and "drive" steps: what a fact looks at (its
// subject, with the body, object or name it takes) and what it should be (its comparison).

#include <string>
#include <vector>

#include "app/scenario/Scenario.h"
#include "app/scenario/ScenarioValues.h"

namespace rickshaw::scenario {

// One fact, or an array of them, added to `out`; `checked` facts (those of "expect" and "drive")
// say what they should be, printed facts do not. False when a problem was added to `values`.
bool readFactList(ValueReader& values, const rk::scene::Json& v, const std::string& at,
                  bool checked, std::vector<Fact>& out);

// The clocks a "time" fact reads: the time scale, game seconds, real seconds, game seconds since
// the scene loaded.
const std::vector<std::string>& clockNames();
// The logs of outside calls a "calls" fact reads: the advertising network's, the push service's,
// the device's.
const std::vector<std::string>& callLogNames();

}  // namespace rickshaw::scenario
