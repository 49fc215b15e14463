#pragma once
// Audio as state: what plays, at what volume. The global volume scales everything. One-shots
// queue on their source until the audio system (after the frame) takes them: every one-shot of a
// frame is heard, however many there are.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace rk {

struct OneShot {
  std::string clip;
  float volume = 1;  // the source's volume when it was asked for
};

class AudioSource final : public Component {
  RK_COMPONENT(AudioSource)
 public:
  std::string clip;
  float volume = 1;

  void play() {
    playing_ = true;
    ++plays_;
  }
  void stop() { playing_ = false; }
  void playOneShot(const std::string& oneShot) {
    // Without an audio system nothing takes them: the oldest give way.
    if (oneShots_.size() >= kMaxQueued) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({oneShot, volume});
    lastOneShot_ = oneShot;
    ++plays_;
  }
  bool isPlaying() const { return playing_; }
  int playCount() const { return plays_; }
  const std::string& lastOneShot() const { return lastOneShot_; }
  // The one-shots asked for since they were last taken, oldest first.
  std::vector<OneShot> takeOneShots() { return std::exchange(oneShots_, {}); }
  std::size_t queuedOneShots() const { return oneShots_.size(); }

  static constexpr std::size_t kMaxQueued = 64;

 private:
  bool playing_ = false;
  int plays_ = 0;
  std::string lastOneShot_;
  std::vector<OneShot> oneShots_;
};

// A sound the audio system heard this frame: which source asked, and what.
struct SoundCue {
  Ref<AudioSource> source;
  OneShot sound;
};

// Where the audio system sends each frame's sounds: a sound library behind a window; nothing in a
// headless run.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const SoundCue& cue) = 0;
};

struct AudioSettings {
  float globalVolume = 1;
};

}  // namespace rk
