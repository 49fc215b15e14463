#include "engine/AudioSystem.h"

namespace rk {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  engine_.addComponentListener(this);
  engine_.addSystem(SystemSlot::Audio, *this);
}

AudioSystem::~AudioSystem() {
  engine_.removeSystem(*this);
  engine_.removeComponentListener(this);
}

void AudioSystem::componentAdded(Component& component) {
  if (auto* source = dynamic_cast<AudioSource*>(&component))
    sources_.push_back(Ref<AudioSource>(source));
}

void AudioSystem::run(double) {
  heard_.clear();
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  for (auto& source : sources_)
    for (OneShot& sound : source->takeOneShots()) heard_.push_back({source, std::move(sound)});
  if (output_)
    for (const SoundCue& cue : heard_) output_->play(cue);
}

}  // namespace rk
