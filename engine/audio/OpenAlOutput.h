#pragma once
// The game's sound through OpenAL Soft: the audio system's one-shots and voices (music, ring,
// horn, pump, engine loops) as OpenAL sources, the global volume as the listener's gain (0 mutes
// everything) and the listener at the shown camera. Positional voices are heard from their place
// in the world; the others as if at the listener.

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/ClipBank.h"
#include "platform/Audio.h"
#include "platform/Math.h"

namespace rk {
class AudioSystem;
class Engine;
}  // namespace rk

namespace rk::audio {

// What the mixer holds for a voice, read back from OpenAL.
struct SourceState {
  float gain = 0;
  float pitch = 0;
  bool playing = false;
  bool relative = false;  // heard as if at the listener
  Vec3 position{0, 0, 0};
};

class OpenAlOutput final : public AudioOutput {
 public:
  // The default sound device, or null with `why` saying what is missing.
  static std::unique_ptr<OpenAlOutput> open(Engine& engine, std::string& why);
  // A device that mixes into memory (OpenAL Soft's loopback), for tests with no sound card.
  static std::unique_ptr<OpenAlOutput> openLoopback(Engine& engine, std::string& why);
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  void play(const SoundCue& cue) override;
  void mix(const AudioMix& mix) override;
  // The window's sound: the default device as `audio`'s output, for as long as this lives; null
  // with one note in the log when there is no sound device (the game plays on silently).
  static std::unique_ptr<OpenAlOutput> forWindow(Engine& engine, AudioSystem& audio);
  // Where the player looks from: the shown camera.
  void setListener(Vec3 position, Quat rotation);

  float listenerGain() const;
  // The voice's source (a source component or a vehicle), if it is in the mix.
  std::optional<SourceState> voice(const void* id) const;
  // The one-shots playing now.
  std::vector<SourceState> oneShots() const;
  // Loopback only: mixes `frames` stereo float frames and returns them.
  std::vector<float> render(int frames);

 private:
  struct Playing {
    ALuint source = 0;
    std::string clip;
    int plays = 0;
  };
  OpenAlOutput(Engine& engine, ALCdevice* device, bool loopback);
  bool makeContext(const ALCint* attributes, std::string& why);
  ALuint freeOneShotSource();
  void place(ALuint source, const std::optional<Vec3>& position);
  void start(Playing& p, const Voice& v);

  Engine& engine_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  AudioSystem* attached_ = nullptr;
  std::unique_ptr<ClipBank> clips_;
  std::map<const void*, Playing> voices_;
  std::vector<ALuint> oneShots_;
};

}  // namespace rk::audio
