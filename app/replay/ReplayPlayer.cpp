/*
 * Feeds a recording's inputs to the engine and compares the game's course with it. Starting a
 * level picks the next recorded one, resets the cursors into its inputs, control runs and hashes,
 * and hooks up a hasher; each frame then moves the cursors forward while the hasher's callback
 * compares steps. Ending the level compares the totals. The first difference is kept in parted_,
 * which stops further playback and comparison. finished() is asked last, once the play is over.
 */
#include "app/replay/ReplayPlayer.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"

namespace rickshaw::replay {

// Only a reference is kept, so the recording must outlive the player.
ReplayPlayer::ReplayPlayer(const Recording& recording) : recording_(recording) {}

ReplayPlayer::~ReplayPlayer() = default;

std::string ReplayPlayer::levelName() const {
  return level_ ? fmt::format("{} level {} (index {})", level_->scene, level_->index + 1,
                              level_->index)
                : std::string("the replay");
}

// The first difference wins, as later ones may only follow from it. The message names level_, so
// callers set that before they call.
void ReplayPlayer::part(const std::string& what) {
  if (!parted_) parted_ = levelName() + ": " + what;
}

void ReplayPlayer::levelStarts(rk::Engine& engine, const std::string& scene, int index) {
  if (parted_) return;
  if (next_ >= recording_.played.size()) {
    // Cleared so that the message speaks of "the replay" and not of the level played before.
    level_ = nullptr;
    return part(fmt::format("plays {} level {} after the last level recorded", scene, index + 1));
  }
  level_ = &recording_.played[next_++];
  if (level_->scene != scene || level_->index != index)
    return part(
        fmt::format("the play went on to {} level {} (index {}) instead", scene, index + 1, index));
  engine_ = &engine;
  frame_ = 0;
  input_ = 0;
  run_ = 0;
  // Counts the frames left in the current run; beforeFrame takes one off per frame.
  leftInRun_ = level_->controls.empty() ? 0 : level_->controls.front().frames;
  hash_ = 0;
  hasher_.emplace(engine);
  hasher_->onStep = [this](long step, const hash::StepHash& h) { stepHashed(step, h); };
}

void ReplayPlayer::giveInputs(rk::Engine& engine, long frame) {
  // Inputs are taken in recorded order while their frame matches. With frames 0, 0, 5, two are
  // given before frame 0 and the cursor then waits for frame 5. One whose frame never comes holds
  // up the rest, and levelEnds reports it.
  for (; input_ < level_->inputs.size() && level_->inputs[input_].frame == frame && !parted_;
       ++input_) {
    const Input& input = level_->inputs[input_];
    if (input.press.empty()) {
      engine.device().pressBackKey();
      continue;
    }
    const auto object = engine.findByPath(input.press);
    const auto buttons =
        object ? object->getComponents<rk::Button>() : std::vector<rk::Ref<rk::Button>>{};
    // An object not found gives an empty list and a negative index turns into a huge one, so both
    // end here as well.
    if (static_cast<std::size_t>(input.button) >= buttons.size())
      return part(
          fmt::format("before frame {}, the recording presses button {} of '{}', which "
                      "the game does not have",
                      frame, input.button, input.press));
    if (!buttons[static_cast<std::size_t>(input.button)]->press())
      return part(
          fmt::format("before frame {}, the recording presses '{}', which does not take "
                      "the press now (hidden, disabled or not interactable)",
                      frame, input.press));
  }
}

bool ReplayPlayer::beforeFrame(rk::Engine& engine) {
  if (parted_ || !level_ || !engine_) return false;
  // Frames count from 0: a level of 100 frames plays 0 to 99, and the next call ends it quietly if
  // the recorded play was stopped there, else counts as a difference.
  if (frame_ >= level_->frames && level_->stopped) return false;  // as the recorded play did
  if (frame_ >= level_->frames)
    return part(fmt::format("the level goes on past frame {}, where the recording ends it",
                            level_->frames)),
           false;
  // Presses go before the vehicle is looked up, so that a vehicle they bring in or take away is
  // seen in this same frame.
  giveInputs(engine, frame_);
  const ControlRun& run = level_->controls[run_];
  auto vehicle = rk::VehicleController::current;
  if (run.driving != static_cast<bool>(vehicle))
    return part(fmt::format("at frame {} the recording {} a vehicle and the game {}", frame_,
                            run.driving ? "drives" : "drives no", vehicle ? "has one" : "none")),
           false;
  if (vehicle) {
    vehicle->controls = run.controls;
    vehicle->engineRunning = run.engineRunning;
  }
  // With runs of 3 and 2 frames, frames 0 to 2 use the first and frames 3 and 4 the second. The
  // last run has no successor, so run_ stays on it.
  if (--leftInRun_ == 0 && run_ + 1 < level_->controls.size())
    leftInRun_ = level_->controls[++run_].frames;
  ++frame_;
  // A press refused in giveInputs shows up only here, as that method returns nothing.
  return !parted_;
}

void ReplayPlayer::stepHashed(long step, const hash::StepHash& h) {
  if (parted_) return;
  if (step > level_->steps)
    return part(fmt::format("the level goes on past step {}, the last recorded", level_->steps));
  // Steps without a recorded hash pass uncompared. With hashes at steps 10, 20 and 27, the cursor
  // waits on 20 while 11 to 19 go by.
  if (hash_ >= level_->hashes.size() || level_->hashes[hash_].first != step) return;
  const hash::StepHash& recorded = level_->hashes[hash_++].second;
  ++checked_;
  std::string differ;
  for (std::size_t i = 0; i < h.parts.size(); ++i)
    if (h.parts[i] != recorded.parts[i])
      differ += std::string(differ.empty() ? "" : ", ") + hash::kPartNames[i];
  // beforeFrame has already counted the running frame, hence the minus one.
  if (!differ.empty())
    part(fmt::format("step {} (frame {}, game time {:.2f} s): {} differ from the recording", step,
                     frame_ - 1, engine_->time().timeSinceLevelLoad(), differ));
}

// Frames are compared before steps and inputs, so the message gives the broadest difference. The
// hasher and engine pointer are dropped whatever the outcome.
void ReplayPlayer::levelEnds(rk::Engine& engine, bool) {
  if (!level_ || !engine_) return;
  if (!parted_) giveInputs(engine, frame_);  // a window's key after the level's last frame
  if (parted_) {
  } else if (frame_ != level_->frames) {
    part(fmt::format("the level ended after frame {}; the recording ends it after frame {}", frame_,
                     level_->frames));
  } else if (hasher_->steps() != level_->steps) {
    part(fmt::format("the level ran {} physics steps; the recording {}", hasher_->steps(),
                     level_->steps));
  } else if (input_ != level_->inputs.size()) {
    part(fmt::format("the recording's input {} (frame {}) was never given", input_,
                     level_->inputs[input_].frame));
  } else {
    ++agreed_;
  }
  hasher_.reset();
  engine_ = nullptr;
}

bool ReplayPlayer::finished() {
  if (!parted_ && next_ < recording_.played.size()) {
    // Points at the first level not played, so that the message names it: after one of three
    // levels, that is the second.
    level_ = &recording_.played[next_];
    part(fmt::format("the recording has {} levels; the replay stopped after {}",
                     recording_.played.size(), next_));
  }
  return !parted_;
}

}  // namespace rickshaw::replay
