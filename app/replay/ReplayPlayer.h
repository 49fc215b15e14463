#pragma once
// Plays a recording back in place of the autopilot (`rickshaw replay FILE`): before each frame the
// buttons pressed and the back key given before it, and the controls the vehicle driven had; after
// each recorded physics step, the state hash against the recorded one. The first step whose hash
// differs, a level other than the one recorded, or a level that ends at another frame stops the
// replay, with what parted.

#include <optional>
#include <string>

#include "app/hash/StateHash.h"
#include "app/play/LevelTape.h"
#include "app/replay/Recording.h"

namespace rickshaw::replay {

class ReplayPlayer final : public play::LevelTape {
 public:
  explicit ReplayPlayer(const Recording& recording);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  void levelStarts(rk::Engine& engine, const std::string& scene, int index) override;
  bool replays() const override { return true; }
  bool beforeFrame(rk::Engine& engine) override;
  void levelEnds(rk::Engine& engine, bool stopped) override;

  // What first parted from the recording; none while everything agrees.
  const std::optional<std::string>& parted() const { return parted_; }
  // Levels played back to their recorded end with every hash agreeing.
  int levelsAgreed() const { return agreed_; }
  long stepsChecked() const { return checked_; }
  // Once the play is over: the whole recording was played (says what was not, else).
  bool finished();

 private:
  void giveInputs(rk::Engine& engine, long frame);
  void stepHashed(long step, const hash::StepHash& h);
  void part(const std::string& what);
  std::string levelName() const;

  const Recording& recording_;
  std::size_t next_ = 0;  // the recorded level played next
  const RecordedLevel* level_ = nullptr;
  rk::Engine* engine_ = nullptr;
  std::optional<hash::StateHash> hasher_;
  long frame_ = 0;
  std::size_t input_ = 0;
  std::size_t run_ = 0;
  long leftInRun_ = 0;
  std::size_t hash_ = 0;
  std::optional<std::string> parted_;
  int agreed_ = 0;
  long checked_ = 0;
};

}  // namespace rickshaw::replay
