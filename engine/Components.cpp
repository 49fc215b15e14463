// The engine's own components: animation, rendering and audio state (the interface's are in
// Ui.cpp), and the registration of every engine type.
#include <fmt/format.h>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace rk {

// No fields to describe, but the type still needs its description to be registered below.
RK_DESCRIBE(ClipAnimation, t) {}
RK_DESCRIBE(Renderer, t) {
  t.field("kind", &Renderer::kind, {"Mesh", "SkinnedMesh"});
  t.field("mesh", &Renderer::mesh, AssetKind::Meshes);
  t.field("material", &Renderer::material);
}
RK_DESCRIBE(Light, t) {
  t.field("kind", &Light::kind, {"Directional", "Point", "Spot"});
  t.field("intensity", &Light::intensity);
  t.field("color", &Light::color);
  // Bounded below only, while intensity above has no bound at all.
  t.field("range", &Light::range).atLeast(0);
  t.field("spotAngle", &Light::spotAngle).range(0, 180);
}
RK_DESCRIBE(MiniMap, t) {
  t.field("viewSize", &MiniMap::viewSize);
  t.field("screenSize", &MiniMap::screenSize);
}
RK_DESCRIBE(LineRenderer, t) {
  t.field("startWidth", &LineRenderer::startWidth).atLeast(0);
  t.field("endWidth", &LineRenderer::endWidth).atLeast(0);
  t.field("material", &LineRenderer::material);
  t.field("positions", &LineRenderer::positions);
}
RK_DESCRIBE(Camera, t) {
  // The ends stay clear of 0 and 180 degrees, where the tangent of the half angle is zero or
  // unbounded and a perspective projection breaks down.
  t.field("fieldOfView", &Camera::fieldOfView).range(1, 179);
  t.field("lensFlareLayer", &Camera::lensFlareLayer);
}
RK_DESCRIBE(LensFilter, t) {
  t.field("dropSizeX", &LensFilter::dropSizeX).atLeast(0);
  t.field("dropSizeY", &LensFilter::dropSizeY).atLeast(0);
  t.field("speed", &LensFilter::speed).atLeast(0);
}
RK_DESCRIBE(AudioSource, t) {
  t.field("clip", &AudioSource::clip, AssetKind::AudioClips);
  t.field("volume", &AudioSource::volume).range(0, 1);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("positional", &AudioSource::positional);
}

void registerPhysicsTypes();

// The engine library is static: naming every type here keeps their registrations linked in.
void registerEngineTypes() {
  // The Engine constructor calls this, so a second engine in the same process adds the same types
  // to the one global registry again.
  registerPhysicsTypes();
  for (auto get :
       {&Canvas::staticType, &UiRect::staticType, &Text::staticType, &Image::staticType,
        &Button::staticType, &Animator::staticType, &ClipAnimation::staticType,
        &Renderer::staticType, &Light::staticType, &LineRenderer::staticType, &Camera::staticType,
        &LensFilter::staticType, &MiniMap::staticType, &AudioSource::staticType})
    TypeRegistry::global().add(get());
}

void ClipAnimation::play(const std::string& clip) {
  // A fade of 0 seconds makes this a crossFade without a blend time; both share one queue, so
  // their order is kept.
  queue(clip, 0);
}

void ClipAnimation::crossFade(const std::string& clip, float seconds) {
  queue(clip, seconds);
}

void ClipAnimation::queue(const std::string& clip, float seconds) {
  // Names the clip asked for last, even while earlier requests still wait in fades_.
  current_ = clip;
  fade_ = seconds;
  ++plays_;
  ++everywhere_;
  // Makes an empty entry for a clip not yet known and leaves an existing one as it is.
  clips[clip];
  // Without a renderer nothing takes them: the oldest give way.
  if (fades_.size() >= kMaxQueued) fades_.pop_front();
  // The oldest went first if the queue was full, so it never grows past kMaxQueued. For example,
  // play("idle") and then crossFade("run", 0.3) on an empty queue leave {idle, 0} and {run, 0.3},
  // with current_ at "run".
  fades_.push_back({clip, seconds});
}

}  // namespace rk
