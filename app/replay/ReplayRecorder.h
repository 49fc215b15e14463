#pragma once
// Records what the player gives the game while levels play (`rickshaw play --record FILE`): before
// each frame the controls of the vehicle driven and whether its engine runs (an input-slot system,
// so it sees what any driver set: the autopilot, a window's keys), every button pressed and back
// key given (the engine's input listener) and the state hash of the physics steps.

#include <optional>
#include <string>

#include "app/hash/StateHash.h"
#include "app/play/LevelTape.h"
#include "app/replay/Recording.h"
#include "platform/Engine.h"
#include "platform/InputListener.h"

namespace rickshaw::replay {

class ReplayRecorder final : public play::LevelTape, rk::InputListener, rk::System {
 public:
  // `header` holds the seed, the options, the scenes and the store the play starts with.
  explicit ReplayRecorder(Recording header);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  void levelStarts(rk::Engine& engine, const std::string& scene, int index) override;
  bool replays() const override { return false; }
  bool beforeFrame(rk::Engine&) override { return true; }
  void levelEnds(rk::Engine& engine, bool stopped) override;

  const Recording& recording() const { return recording_; }

 private:
  void buttonPressed(const rk::Button& button) override;
  void backKeyPressed() override;
  void run(double seconds) override;  // before each frame's physics
  void stepHashed(long step, const hash::StepHash& h);
  void detach();

  Recording recording_;
  rk::Engine* engine_ = nullptr;
  std::optional<hash::StateHash> hasher_;
  RecordedLevel level_;
  std::optional<std::pair<long, hash::StepHash>> lastStep_;  // kept for the level's final entry
};

}  // namespace rickshaw::replay
