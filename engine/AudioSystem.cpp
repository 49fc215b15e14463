/*
 * Works out what should be heard and hands it to the output. The engine reports new components,
 * from which sound sources and vehicles are kept; each run() drops the dead ones, collects
 * one-shot sounds and rebuilds the list of continuing voices. Without an output the lists are
 * still built, but nothing is played.
 */
#include "engine/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace rk {
namespace {

constexpr float kIdlePitch = 0.7f, kTopPitch = 1.8f;

bool heardAt(const Component& c) {
  return c.enabled() && c.object().activeInHierarchy();
}

}  // namespace

float engineLoopPitch(float speedKmh, float maxSpeedKmh) {
  // Reversing sounds like driving forwards, and speeds above the maximum add nothing. At 30 of 60
  // km/h the share is 0.5 and the pitch 1.25; a maximum of 0 gives the idle pitch.
  const float share = maxSpeedKmh > 0 ? std::min(std::abs(speedKmh) / maxSpeedKmh, 1.f) : 0.f;
  return kIdlePitch + (kTopPitch - kIdlePitch) * share;
}

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  engine_.addComponentListener(this);
  engine_.addSystem(SystemSlot::Audio, *this);
}

AudioSystem::~AudioSystem() {
  // Undoes both registrations, since the engine was given this object itself.
  engine_.removeSystem(*this);
  engine_.removeComponentListener(this);
}

void AudioSystem::componentAdded(Component& component) {
  if (auto* source = dynamic_cast<AudioSource*>(&component))
    sources_.push_back({Ref<AudioSource>(source), false});
  else if (auto* vehicle = dynamic_cast<VehicleController*>(&component))
    vehicles_.push_back(Ref<VehicleController>(vehicle));
}

void AudioSystem::run(double) {
  heard_.clear();
  // Must come first: the loops below use these references without checking them.
  std::erase_if(sources_, [](const Tracked& t) { return !t.source; });
  std::erase_if(vehicles_, [](const Ref<VehicleController>& v) { return !v; });
  for (auto& tracked : sources_)
    for (OneShot& sound : tracked.source->takeOneShots())
      heard_.push_back({tracked.source, std::move(sound)});
  mix_.globalVolume = std::clamp(engine_.audio().globalVolume, 0.f, 1.f);
  mix_.voices.clear();
  mixSources();
  mixEngines();
  if (!output_) return;
  for (const SoundCue& cue : heard_) output_->play(cue);
  output_->mix(mix_);
}

void AudioSystem::mixSources() {
  for (auto& [source, wasShown] : sources_) {
    const bool shown = heardAt(*source);
    // Acts on the change from hidden to shown, so a source that is disabled and enabled again
    // starts anew.
    if (shown && !wasShown && source->playOnAwake) source->play();
    wasShown = shown;
    if (!shown || !source->isPlaying() || source->clip.empty()) continue;
    Voice v{source.get(), source->clip, source->volume,     1,
            source->loop, std::nullopt, source->playCount()};
    // Other sources keep an empty position.
    if (source->positional) v.position = source->transform().position();
    mix_.voices.push_back(std::move(v));
  }
}

void AudioSystem::mixEngines() {
  for (const auto& vehicle : vehicles_) {
    if (!heardAt(*vehicle) || !vehicle->engineSound || !vehicle->engineRunning) continue;
    mix_.voices.push_back({vehicle.get(), kEngineLoopClip, kEngineLoopVolume,
                           engineLoopPitch(vehicle->speed(), vehicle->maxSpeed), true,
                           vehicle->transform().position(), 0});
  }
}

}  // namespace rk
