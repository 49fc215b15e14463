#pragma once
// Animation as state: which animator state or clip plays. Poses are the renderer's business.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace rk {

// A state-machine animator: named states and integer parameters.
class Animator final : public Component {
  RK_COMPONENT(Animator)
 public:
  std::vector<std::string> states;  // the state set its asset declares; empty accepts any state

  // Returns false (and keeps the current state) for a state the set does not have.
  bool play(const std::string& state);
  const std::string& currentState() const { return current_; }
  int playCount() const { return plays_; }
  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(const std::string& name) const;

 private:
  std::string current_;
  int plays_ = 0;
  std::map<std::string, int> ints_;
};

// Clip animation: named clips with a speed, a time and a length. Switched off as a whole
// (setEnabled(false)) it holds its pose; what it was last told to play stays on record.
class ClipAnimation final : public Component {
  RK_COMPONENT(ClipAnimation)
 public:
  struct State {
    float speed = 1;
    float time = 0;
    float length = 1;
  };
  std::map<std::string, State> clips;

  struct Fade {
    std::string clip;
    float seconds = 0;  // 0: switched at once (play)
  };

  void play(const std::string& clip);
  void crossFade(const std::string& clip, float seconds);
  // The plays and cross-fades asked for since they were last taken, oldest first: the renderer's
  // extraction takes them after the frame, so two in one frame both blend in.
  std::vector<Fade> takeFades() { return std::exchange(fades_, {}); }
  static constexpr std::size_t kMaxQueued = 64;
  // The state of a clip; created with defaults if the asset did not declare it.
  State& state(const std::string& clip) { return clips[clip]; }
  const std::string& current() const { return current_; }
  float lastFade() const { return fade_; }
  // Plays and cross-fades so far, replays of the current clip included.
  int playCount() const { return plays_; }

 private:
  void queue(const std::string& clip, float seconds);

  std::string current_;
  float fade_ = 0;
  int plays_ = 0;
  std::vector<Fade> fades_;
};

}  // namespace rk
