#pragma once
// A scenario: a scripted play session for tests and for checking the game's rules from outside.
// It sets stored progress and the selection, loads a scene file, then runs its steps in order.
// The file format is described in the README ("Scenario files").

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/session/HeadlessSession.h"
#include "autopilot/AutopilotSettings.h"

namespace rickshaw::scenario {

// One thing a person (or a tester) can look at, with what it should be.
struct Fact {
  enum class Subject { stored, shown, text, gauge, events, inside, speed };
  Subject subject = Subject::stored;
  std::string name;  // the key, object path or volume path; empty for gauge, events, speed
  enum class Compare { none, is, atLeast, atMost, includes };
  Compare compare = Compare::none;
  double number = 0;
  bool flag = true;
  std::string text;
  std::vector<std::string> list;
  std::string place;  // JSON pointer in the scenario file, for messages
};

struct Wait {
  double seconds = 0;
};
struct PressButton {
  std::string path;
};
struct PlaceInVolume {
  std::string volume;
};
struct Drive {
  std::vector<Fact> until;
  double within = 0;
};
struct Expect {
  std::vector<Fact> facts;
};
struct Print {
  std::vector<Fact> facts;
};

struct Step {
  std::variant<Wait, PressButton, PlaceInVolume, Drive, Expect, Print> action;
  std::string place;  // JSON pointer of the step
};

using VideoOutcome = session::VideoOutcome;

struct Scenario {
  std::string file;       // the scenario file, as named
  std::string sceneFile;  // resolved against the scenario's folder; empty with fromSplash
  // "start": "splash": the game's own scenes, from the application's first scene on.
  bool fromSplash = false;
  std::map<std::string, int> store;
  std::map<std::string, int> levelSlots;  // selection: menuManager's level slots by name
  std::map<std::string, bool> flags;      // selection: its flags and gameplay's isRestart
  VideoOutcome videos = VideoOutcome::finish;
  double frameSeconds = 0.02;
  autopilot::AutopilotSettings autopilot;
  std::vector<Step> steps;
};

}  // namespace rickshaw::scenario
