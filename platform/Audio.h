#pragma once
// Audio as state: what plays, at what volume. The global volume scales everything. One-shots
// queue on their source until the audio system (after the frame) takes them: every one-shot of a
// frame is heard, however many there are. Each frame the audio system also tells its output what
// is playing (the sources and the vehicles' engines), so a sound library can follow the state.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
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
  bool loop = false;         // plays the clip over and over until stopped
  bool playOnAwake = false;  // plays each time its object is shown (the music)
  bool positional = false;   // heard from where its object stands; else as if at the listener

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
// Something heard this frame that lasts: a source that plays, or a running engine's loop. `id`
// stays the same from frame to frame while it plays; `plays` changes when it starts again.
struct Voice {
  const void* id = nullptr;
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::optional<Vec3> position;  // absent: heard as if at the listener
  int plays = 0;
};

// What the mixer should hear after a frame: the global volume and every voice that plays.
struct AudioMix {
  float globalVolume = 1;
  std::vector<Voice> voices;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const SoundCue& cue) = 0;
  // Once a frame, after the frame's one-shots: a voice missing from the mix is silent.
  virtual void mix(const AudioMix& mix) { (void)mix; }
};

struct AudioSettings {
  float globalVolume = 1;
  std::map<std::string, std::string> clipFiles;  // clip name to a path; set by the scene's load
};

}  // namespace rk
