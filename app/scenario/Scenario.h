#pragma once
// A scenario: a scripted play session for tests and for checking the game's rules from outside.
// It sets stored progress and the selection, loads a scene file, then runs its steps in order.
// The file format is described in the README ("Scenario files").

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/scenario/LookFacts.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/AutopilotSettings.h"

namespace rickshaw::scenario {

// One thing a person (or a tester) can look at, with what it should be.
struct Fact {
  enum class Subject {
    stored,
    shown,
    text,
    gauge,
    events,
    inside,
    speed,
    scene,
    flag,
    time,
    interactable,
    engineRunning,
    maxSpeed,
    volume,
    sounds,
    look,      // a row of the look table (app/scenario/LookFacts.h)
    position,  // of a body, in the world
    clips,     // clips started by play() or a cross-fade
    calls      // a log of outside calls
  };
  Subject subject = Subject::stored;
  // The key, object path, volume path, scene, flag, clock or call log; empty for gauge, events,
  // speed, position, clips and the looks of the whole scene.
  std::string name;
  enum class Compare { none, is, atLeast, atMost, includes, excludes, oneOf, inOrder };
  Compare compare = Compare::none;
  double number = 0;
  bool flag = true;
  std::string text;
  std::vector<std::string> list;
  std::vector<double> numbers;  // "is" of a position, vector, colour or rotation
  double within = -1;           // how far off "is" may be; below 0: the default
  // "inside", "speed" and "position": the body at this path, or the first shown body with this
  // tag, not the rickshaw driven; "clips": the clips of this object only.
  std::string of;
  std::string tagged;
  const LookFact* look = nullptr;  // Subject::look
  std::string parameter;           // a look's material colour or animator parameter
  std::string place;               // JSON pointer in the scenario file, for messages
};

struct Wait {
  double seconds = 0;
};
struct PressButton {
  std::string path;
};
struct PlaceInVolume {
  std::string volume;
  std::string body;  // empty: the rickshaw being driven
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

// The device's back key goes down for one frame.
struct BackKey {};
// The game stands still (time scale 0) for this many real seconds, as when the application loses
// focus, then runs at its former scale.
struct Pause {
  double seconds = 0;
};
// The player holds the controls of the rickshaw being driven for a time.
struct Hold {
  float throttle = 0, steering = 0, brake = 0;
  double seconds = 0;
};
// A tap on a button that must not press: it is hidden, not interactable or does nothing.
struct PressRefused {
  std::string path;
};

// The application ends and starts again at the scenario's scene: the class-wide slots (the
// selection among them) as at launch, the store kept.
struct Relaunch {};

struct Step {
  using Action = std::variant<Wait, PressButton, PlaceInVolume, Drive, Expect, Print, Relaunch,
                              BackKey, Pause, Hold, PressRefused>;
  Action action;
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
  // The player's settings (the web links, the push answer), as the settings file would give them.
  std::map<std::string, std::string> settings;
  VideoOutcome videos = VideoOutcome::finish;
  double frameSeconds = 0.02;
  std::uint64_t seed = 1;  // the engine's random numbers: traffic, opponents' names, fares
  autopilot::AutopilotSettings autopilot;
  std::vector<Step> steps;
};

}  // namespace rickshaw::scenario
