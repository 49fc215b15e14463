#pragma once
// The audio slot's system: after the frame it takes every source's queued one-shots, in the order
// the sources were added, and sends them to the audio output (a sound library behind a window),
// if one is set; then it tells the output what plays on: the sources that play and every running
// engine's loop, its pitch following the vehicle's speed. A source that plays on awake starts each
// time its object is shown. What it heard and mixed in the last frame stays readable.

#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Vehicle.h"

namespace rk {

// The engine loop's clip, at its volume.
inline constexpr const char* kEngineLoopClip = "engineHum";
inline constexpr float kEngineLoopVolume = 0.6f;

// The engine loop's pitch: idle at a standstill, rising with the speed to its top at the
// vehicle's top speed (either way round).
float engineLoopPitch(float speedKmh, float maxSpeedKmh);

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
  const AudioMix& lastMix() const { return mix_; }

 private:
  struct Tracked {
    Ref<AudioSource> source;
    bool wasShown = false;
  };
  void mixSources();
  void mixEngines();

  Engine& engine_;
  AudioOutput* output_ = nullptr;
  std::vector<Tracked> sources_;
  std::vector<Ref<VehicleController>> vehicles_;
  std::vector<SoundCue> heard_;
  AudioMix mix_;
};

}  // namespace rk
