/*
 * Plays the game's audio through one OpenAL context, on either the default device or a loopback
 * device that mixes into memory. The open functions build the object in two steps, device first
 * and then makeContext, and the destructor undoes both. Two pools of sources share the clip
 * buffers: play() reuses a small set for one-shots, while mix() is given the full list of voices
 * and makes the sources match it, keyed by voice id. Positions cross between the game's axes and
 * OpenAL's through toAl.
 */
#include "engine/audio/OpenAlOutput.h"

#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace rk::audio {
namespace {

// The world is left-handed (+X right, +Y up, +Z forward); OpenAL is right-handed.
Vec3 toAl(Vec3 v) {
  // Flipping z is its own inverse, so the same function also converts positions read back from
  // OpenAL.
  return {v.x, v.y, -v.z};
}

constexpr std::size_t kMaxOneShots = 16;
// Under the clamped inverse model with the default rolloff of 1, a sound is at full gain up to 6
// m, at 6 / 12 = 0.5 at 12 m, and stays at 6 / 120 = 0.05 from 120 m on.
constexpr float kReferenceDistance = 6, kMaxDistance = 120;  // metres
constexpr int kLoopbackRate = 44100;

// Opens the default device with stderr muted: without a sound card the sound libraries print
// lines of their own, and the game says it in one note instead.
ALCdevice* openQuietly() {
  ::setenv("ALSOFT_LOGLEVEL", "0", 0);  // a player's own setting wins
  // Text already buffered must reach the real stderr before the descriptor is swapped.
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  // Muted only when the old descriptor was saved, since otherwise stderr could not be restored.
  if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (saved >= 0) {
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  if (null >= 0) ::close(null);
  return device;
}

SourceState stateOf(ALuint source) {
  SourceState s;
  alGetSourcef(source, AL_GAIN, &s.gain);
  alGetSourcef(source, AL_PITCH, &s.pitch);
  ALint state = 0, relative = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
  s.playing = state == AL_PLAYING;
  s.relative = relative == AL_TRUE;
  alGetSource3f(source, AL_POSITION, &s.position.x, &s.position.y, &s.position.z);
  s.position = toAl(s.position);
  return s;
}

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(Engine& engine, std::string& why) {
  ALCdevice* device = openQuietly();
  if (!device) {
    why = "no sound device could be opened";
    return nullptr;
  }
  // From here the object owns the device, so a failing makeContext closes it through the
  // destructor.
  std::unique_ptr<OpenAlOutput> out(new OpenAlOutput(engine, device, false));
  if (!out->makeContext(nullptr, why)) return nullptr;
  return out;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::openLoopback(Engine& engine, std::string& why) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  const auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = openDevice ? openDevice(nullptr) : nullptr;
  if (!device) {
    why = "the loopback sound device did not open";
    return nullptr;
  }
  std::unique_ptr<OpenAlOutput> out(new OpenAlOutput(engine, device, true));
  // A loopback device has no format of its own to mix in. Stereo float has to agree with render(),
  // which allots two floats per frame.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kLoopbackRate,
                               0};
  if (!out->makeContext(attributes, why)) return nullptr;
  return out;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::forWindow(Engine& engine, AudioSystem& audio) {
  std::string why;
  auto out = open(engine, why);
  if (!out) {
    engine.log().warning("no sound: " + why + "; the game plays on silently");
    return nullptr;
  }
  audio.setOutput(out.get());
  // Remembered so that the destructor can take this output back out of the audio system before it
  // is gone.
  out->attached_ = &audio;
  return out;
}

OpenAlOutput::OpenAlOutput(Engine& engine, ALCdevice* device, bool loopback)
    : engine_(engine), device_(device), loopback_(loopback) {}

// The context must be current before the distance model is set, because that call acts on the
// current context. A false return leaves clips_ null, and both callers then drop the object.
bool OpenAlOutput::makeContext(const ALCint* attributes, std::string& why) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    why = "the sound device gave no mixing context";
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  clips_ = std::make_unique<ClipBank>(engine_);
  return true;
}

OpenAlOutput::~OpenAlOutput() {
  if (attached_) attached_->setOutput(nullptr);
  // Deleting sources and buffers needs this context current, and the context has to be destroyed
  // before its device is closed.
  if (context_) {
    alcMakeContextCurrent(context_);
    for (auto& [id, p] : voices_) alDeleteSources(1, &p.source);
    for (ALuint s : oneShots_) alDeleteSources(1, &s);
    clips_.reset();  // its buffers go once no source holds them
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

// Without a position the source is made relative and put at the origin, which is the listener's
// own place. Both cases set the relative flag, because a reused source keeps what its last sound
// left there.
void OpenAlOutput::place(ALuint source, const std::optional<Vec3>& position) {
  alSourcei(source, AL_SOURCE_RELATIVE, position ? AL_FALSE : AL_TRUE);
  const Vec3 at = position ? toAl(*position) : Vec3(0, 0, 0);
  alSource3f(source, AL_POSITION, at.x, at.y, at.z);
  alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
}

// Returns a source that is not playing, or makes a new one while there are fewer than
// kMaxOneShots; 0 means the sound is dropped. Sources stay in the list after their sound ends, so
// the pool grows to the largest burst heard and no further.
ALuint OpenAlOutput::freeOneShotSource() {
  for (ALuint s : oneShots_) {
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return s;
  }
  if (oneShots_.size() >= kMaxOneShots) return 0;  // a burst beyond this is not heard
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  oneShots_.push_back(s);
  return s;
}

void OpenAlOutput::play(const SoundCue& cue) {
  const ALuint buffer = clips_->buffer(cue.sound.clip);
  const ALuint source = buffer ? freeOneShotSource() : 0;
  if (!source) return;
  // OpenAL refuses a new buffer on a source that is playing or paused.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, AL_FALSE);
  alSourcef(source, AL_GAIN, cue.sound.volume);
  alSourcef(source, AL_PITCH, 1);
  std::optional<Vec3> at;
  if (cue.source && cue.source->positional) at = cue.source->transform().position();
  place(source, at);
  alSourcePlay(source);
}

// Records the clip and play count it started with, which mix() compares on later calls to decide
// whether to start again. If the clip has no buffer, the 0 detaches the old one and the source
// stays silent, without a retry at each mix.
void OpenAlOutput::start(Playing& p, const Voice& v) {
  alSourceStop(p.source);
  alSourcei(p.source, AL_BUFFER, static_cast<ALint>(clips_->buffer(v.clip)));
  p.clip = v.clip;
  p.plays = v.plays;
  alSourcePlay(p.source);
}

void OpenAlOutput::mix(const AudioMix& mix) {
  alListenerf(AL_GAIN, mix.globalVolume);
  // Voices found again move from voices_ to kept, so what is left in voices_ after the loop is no
  // longer in the mix.
  std::map<const void*, Playing> kept;
  for (const Voice& v : mix.voices) {
    auto found = voices_.find(v.id);
    Playing p;
    if (found != voices_.end()) {
      p = found->second;
      voices_.erase(found);
    } else {
      alGenSources(1, &p.source);
      if (alGetError() != AL_NO_ERROR) continue;
      // A count one behind forces the start below: a voice arriving with plays at 3 is stored as
      // 2, and 2 != 3.
      p.plays = v.plays - 1;  // a new voice starts
    }
    alSourcef(p.source, AL_GAIN, v.volume);
    alSourcef(p.source, AL_PITCH, v.pitch);
    alSourcei(p.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    place(p.source, v.position);
    // A clip played to its end stays quiet until the game plays it again.
    if (p.clip != v.clip || p.plays != v.plays) start(p, v);
    kept.emplace(v.id, p);
  }
  for (auto& [id, p] : voices_) alDeleteSources(1, &p.source);  // no longer heard
  voices_ = std::move(kept);
}

void OpenAlOutput::setListener(Vec3 position, Quat rotation) {
  const Vec3 at = toAl(position);
  alListener3f(AL_POSITION, at.x, at.y, at.z);
  // With no rotation, forward (0, 0, 1) becomes (0, 0, -1), the direction an OpenAL listener faces
  // by default.
  const Vec3 forward = toAl(rotation * Vec3(0, 0, 1)), up = toAl(rotation * Vec3(0, 1, 0));
  const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

float OpenAlOutput::listenerGain() const {
  float gain = 0;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

std::optional<SourceState> OpenAlOutput::voice(const void* id) const {
  auto found = voices_.find(id);
  if (found == voices_.end()) return std::nullopt;
  return stateOf(found->second.source);
}

std::vector<SourceState> OpenAlOutput::oneShots() const {
  std::vector<SourceState> out;
  for (ALuint s : oneShots_)
    if (SourceState state = stateOf(s); state.playing) out.push_back(state);
  return out;
}

std::vector<float> OpenAlOutput::render(int frames) {
  // The samples start at zero, so an output that is not loopback returns silence of the requested
  // length.
  std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
  if (!loopback_) return samples;
  const auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
  if (renderSamples) renderSamples(device_, samples.data(), frames);
  return samples;
}

}  // namespace rk::audio
