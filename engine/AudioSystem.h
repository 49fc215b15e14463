#pragma once
// The audio slot's system: after the frame it takes every source's queued one-shots, in the order
// the sources were added, and sends them to the audio output (a sound library behind a window),
// if one is set. What it heard in the last frame stays readable.

#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"

namespace rk {

class AudioSystem final : public ComponentListener, public System {
 public:
  // Installs itself in the audio slot and hears of every source, already there or added later.
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  void setOutput(AudioOutput* output) { output_ = output; }
  void run(double seconds) override;
  void componentAdded(Component& component) override;

  const std::vector<SoundCue>& lastFrame() const { return heard_; }

 private:
  Engine& engine_;
  AudioOutput* output_ = nullptr;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<SoundCue> heard_;
};

}  // namespace rk
