#pragma once
// A recorded play (`rickshaw play --record FILE`): the seed, the options and the scenes it was
// played with, the store as it began, and per level the player's inputs (the driven vehicle's
// controls before each frame, runs of equal ones merged; the buttons pressed and the back key,
// by frame) and the state hash of its physics steps, with which `rickshaw replay` checks that the
// inputs played back lead to the same game.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/hash/StateHash.h"
#include "app/play/LevelRange.h"
#include "platform/Vehicle.h"

namespace rickshaw::replay {

inline constexpr int kReplayVersion = 1;

// Frames in a row that began with the same controls of the vehicle driven.
struct ControlRun {
  long frames = 1;
  bool driving = false;  // a vehicle was driven (VehicleController::current); else no controls
  rk::VehicleControls controls;
  bool engineRunning = true;  // the player starts a stalled engine
};

// A button pressed or the back key, given before a frame of the level (0: its first; the level's
// frame count: after its last, as a window's key may be).
struct Input {
  long frame = 0;
  std::string press;  // the button's object path; empty: the back key
  int button = 0;     // which of the object's buttons, in order
};

struct RecordedLevel {
  std::string scene;  // the career's scene name
  int index = 0;
  long frames = 0;
  long steps = 0;        // physics steps
  bool stopped = false;  // the play stopped after its last frame (a window closed)
  std::vector<ControlRun> controls;
  std::vector<Input> inputs;  // in the order given
  // By step (1: the first), rising; every `hashEvery`-th step and the level's last.
  std::vector<std::pair<long, hash::StepHash>> hashes;
};

struct Recording {
  std::uint64_t seed = 1;
  std::vector<std::string> scenes;         // the careers' scene files, in play order
  std::optional<play::LevelRange> levels;  // of the first career; none: its play settings'
  double levelSeconds = 900;
  double frameSeconds = 0.02;
  std::string date;  // the trip slip's; empty: the session's fixed date
  bool skipRacePickup = false;
  bool unlockFirst = false;
  long hashEvery = 1;
  std::map<std::string, int> store;  // every stored key as the play began
  std::vector<RecordedLevel> played;
};

// The file's text (JSON).
std::string toJson(const Recording& recording);
// A replay file read whole; nothing, with `why` naming the file and the place in it (a JSON
// pointer, or the line and column of bad JSON), when it is not one this game wrote.
std::optional<Recording> readRecording(const std::string& path, std::string& why);

// A level's hash entry as the file writes it: "STEP bodies shown images store timers" in hex, a
// part equal to the entry before's written "=".
std::string hashEntry(long step, const hash::StepHash& h, const hash::StepHash* before);

}  // namespace rickshaw::replay
