// The engine's own components: interface, animation, rendering and audio state.
#include <fmt/format.h>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace rk {

RK_DESCRIBE(Canvas, t) {}
RK_DESCRIBE(Text, t) {}
RK_DESCRIBE(Image, t) {}
RK_DESCRIBE(Button, t) {}
RK_DESCRIBE(Animator, t) {}
RK_DESCRIBE(ClipAnimation, t) {}
RK_DESCRIBE(Renderer, t) {}
RK_DESCRIBE(Light, t) {}
RK_DESCRIBE(LineRenderer, t) {}
RK_DESCRIBE(Camera, t) {}
RK_DESCRIBE(AudioSource, t) {}

void registerPhysicsTypes();

// The engine library is static: naming every type here keeps their registrations linked in.
void registerEngineTypes() {
  registerPhysicsTypes();
  for (auto get : {&Canvas::staticType, &Text::staticType, &Image::staticType,
                   &Button::staticType, &Animator::staticType, &ClipAnimation::staticType,
                   &Renderer::staticType, &Light::staticType, &LineRenderer::staticType,
                   &Camera::staticType, &AudioSource::staticType})
    TypeRegistry::global().add(get());
}

bool Button::press() {
  if (!enabled() || !interactable || !object().activeInHierarchy()) return false;
  Behaviour* b = target.get();
  if (!b) {
    engine().log().error(fmt::format("button '{}' is wired to no live behaviour", object().path()));
    return false;
  }
  return b->call(step, argument);
}

bool Animator::play(const std::string& state) {
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    engine().log().error(fmt::format("animator on '{}' has no state \"{}\"", object().path(),
                                     state));
    return false;
  }
  current_ = state;
  ++plays_;
  return true;
}

int Animator::getInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void ClipAnimation::play(const std::string& clip) {
  current_ = clip;
  fade_ = 0;
  clips[clip];
}

void ClipAnimation::crossFade(const std::string& clip, float seconds) {
  current_ = clip;
  fade_ = seconds;
  clips[clip];
}

}  // namespace rk
