// The animator: its states, and the motion of the states that move the interface.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace rk {

RK_DESCRIBE(Animator, t) {
  t.field("states", &Animator::states, AssetKind::AnimatorStates);
  t.field("speed", &Animator::speed).atLeast(0);
}

using Property = AnimationTrack::Property;

const char* propertyName(Property p) {
  switch (p) {
    case Property::Position:
      return "position";
    case Property::Scale:
      return "scale";
    case Property::Color:
      return "color";
    case Property::Alpha:
      return "alpha";
    case Property::FillAmount:
      return "fillAmount";
  }
  return "?";
}

namespace {

Vec4 ofColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Whether the object has what the property moves.
bool carries(const SceneObject& o, Property p) {
  // start() binds only tracks that pass this test; valueOf() relies on it when it reads an Image
  // or Text without checking.
  switch (p) {
    case Property::Position:
    case Property::Scale:
      return true;
    case Property::Color:
    case Property::Alpha:
      return o.getComponent<Image>() || o.getComponent<Text>();
    case Property::FillAmount:
      return static_cast<bool>(o.getComponent<Image>());
  }
  return false;
}

// How far along a track is at `t` seconds into the state, 0 to 1.
float progress(const AnimationTrack& track, float length, float t) {
  // A track without its own time runs from its delay to the end of the state: length 2 and delay
  // 0.5 give 1.5 seconds, so t = 1.25 is halfway.
  const float seconds = track.seconds > 0 ? track.seconds : length - track.delay;
  // With no time to run in, the track jumps to its end value at the delay, which also avoids
  // dividing by zero.
  if (seconds <= 0) return t >= track.delay ? 1.f : 0.f;
  return std::clamp((t - track.delay) / seconds, 0.f, 1.f);
}

}  // namespace

int Animator::getInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

const AnimationState* Animator::motionOf(const std::string& state) const {
  if (!motion) return nullptr;
  auto it = motion->find(state);
  return it == motion->end() ? nullptr : &it->second;
}

// An empty list of states accepts any name. An unknown name is logged and leaves the current state
// and its motion as they were. Playing the current state again restarts its motion from time 0.
bool Animator::play(const std::string& state) {
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    engine().log().error(
        fmt::format("animator on '{}' has no state \"{}\"", object().path(), state));
    return false;
  }
  current_ = state;
  ++plays_;
  if (const AnimationState* m = motionOf(state))
    start(*m);
  else
    playing_ = nullptr, moving_ = false;  // a state without motion leaves things where they are
  return true;
}

// Starts the first state marked for showing, in the order of the set. It does not go through
// play(), so the count of plays stays the same and the name is not checked against the list.
void Animator::onShow() {
  if (!motion) return;
  for (const auto& [name, state] : *motion)
    if (state.onShow) {
      current_ = name;
      start(state);
      return;
    }
}

// Records an object's position and scale the first time a track touches it, and returns that same
// record afterwards. Tracks move relative to it, so replaying a state does not add up offsets or
// scales. It must therefore be called before the first write to the object.
Animator::Rest& Animator::restOf(SceneObject& o) {
  const auto key = o.id().index;
  auto it = rests_.find(key);
  if (it != rests_.end()) return it->second;
  Rest rest;
  if (auto rect = o.getComponent<UiRect>()) rest.position = rect->position;
  rest.scale = o.transform().localScale();
  return rests_.emplace(key, rest).first->second;
}

namespace {

// The value a track would write, as the object holds it now.
Vec4 valueOf(SceneObject& o, Property p, Vec2 restPosition, Vec3 restScale) {
  // The inverse of what apply() writes: position as an offset from rest, scale as a factor of it.
  // A rest scale of 2 and a present scale of 3 give 1.5; a rest scale of 0 gives 1 instead of a
  // division by zero.
  switch (p) {
    case Property::Position: {
      const auto rect = o.getComponent<UiRect>();
      const Vec2 at = rect ? rect->position - restPosition : Vec2{0, 0};
      return {at.x, at.y, 0, 0};
    }
    case Property::Scale: {
      const Vec3 s = o.transform().localScale();
      return {restScale.x != 0 ? s.x / restScale.x : 1, restScale.y != 0 ? s.y / restScale.y : 1, 0,
              0};
    }
    case Property::Color:
    case Property::Alpha: {
      const auto image = o.getComponent<Image>();
      const Color c = image ? image->color : o.getComponent<Text>()->color;
      return p == Property::Alpha ? Vec4{c.a, 0, 0, 0} : ofColor(c);
    }
    case Property::FillAmount:
      return {o.getComponent<Image>()->fillAmount, 0, 0, 0};
  }
  return {};
}

}  // namespace

void Animator::start(const AnimationState& state) {
  playingSet_ = motion;  // keeps the state alive should the set be swapped
  playing_ = &state;
  bound_.clear();
  for (const AnimationTrack& track : state.tracks) {
    const Ref<SceneObject> target =
        track.path.empty() ? Ref<SceneObject>(object()) : object().find(track.path);
    // A track whose target is missing or unsuitable is logged and left out; the state's other
    // tracks still run.
    if (!target || !carries(*target, track.property)) {
      const std::string what = target ? fmt::format("'{}' has no {} to move", target->path(),
                                                    propertyName(track.property))
                                      : fmt::format("there is no object '{}' below it", track.path);
      engine().log().error(
          fmt::format("animator on '{}', state \"{}\": {}", object().path(), current_, what));
      continue;
    }
    const Rest& rest = restOf(*target);
    // Without a start value the track begins at what the object shows now, so a state that
    // interrupts another goes on without a jump.
    const Vec4 from =
        track.from ? *track.from : valueOf(*target, track.property, rest.position, rest.scale);
    bound_.push_back({&track, target, from});
  }
  time_ = 0;
  moving_ = true;
  // Writes the first pose at once instead of leaving the old one until the next frame.
  apply(0);
}

void Animator::onFrame() {
  if (!playing_ || !moving_) return;
  const Time& clock = engine().time();
  // Real-time states ignore the time scale, but the animator's own speed applies to both kinds.
  time_ += (playing_->realTime ? clock.unscaledDeltaTime() : clock.deltaTime()) * speed;
  apply(time_);
}

void Animator::apply(float t) {
  const AnimationState& state = *playing_;
  float length = state.seconds;
  // One pass lasts until the latest track has ended: a state of 1 second with a track of 1 second
  // delayed by 0.5 lasts 1.5.
  for (const Bound& b : bound_)
    length = std::max(length, b.track->delay + std::max(b.track->seconds, 0.f));
  float at = t;
  if (state.loop == AnimationState::Loop::Once) {
    // The time is held at the length, so the last write lands on the end pose even when a frame
    // overshoots it; onFrame() then stops calling.
    if (t >= length) moving_ = false, at = length;
  } else if (length > 0) {
    // A ping-pong cycle is there and back: with length 2 and t = 3, the remainder by 4 is 3, which
    // folds to 1 on the way back.
    at = std::fmod(t, state.loop == AnimationState::Loop::PingPong ? 2 * length : length);
    if (at > length) at = 2 * length - at;  // on the way back
  }
  for (const Bound& b : bound_) {
    SceneObject* o = b.object.get();
    // The target may have gone since start().
    if (!o) continue;
    float f = progress(*b.track, length, at);
    // Eases in and out while keeping 0, 0.5 and 1 in place; 0.25 becomes about 0.156.
    if (state.ease == AnimationState::Ease::Smooth) f = f * f * (3 - 2 * f);
    const Vec4 v = b.from + (b.track->to - b.from) * f;
    const Rest& rest = restOf(*o);
    switch (b.track->property) {
      case Property::Position: {
        auto rect = o->getComponent<UiRect>();
        if (!rect) {
          // Without a rectangle an interface object fills its parent; moving it needs one.
          UiRect& fill = o->addComponent<UiRect>();
          // Anchors at opposite corners and no extra size keep the object filling its parent, so
          // only the offset below shows.
          fill.anchorMin = {0, 0};
          fill.anchorMax = {1, 1};
          fill.size = {0, 0};
          rect = fill;
        }
        rect->position = rest.position + Vec2{v.x, v.y};
        break;
      }
      case Property::Scale:
        // Depth takes the x factor, as a track gives factors for x and y only.
        o->transform().setLocalScale(rest.scale * Vec3{v.x, v.y, v.x});
        break;
      case Property::Color:
        if (auto image = o->getComponent<Image>())
          image->color = {v.x, v.y, v.z, v.w};
        else if (auto text = o->getComponent<Text>())
          text->color = {v.x, v.y, v.z, v.w};
        break;
      case Property::Alpha:
        // Fades every Image and Text on the object, whereas a color track changes a single one.
        for (auto& image : o->getComponents<Image>()) image->color.a = v.x;
        for (auto& text : o->getComponents<Text>()) text->color.a = v.x;
        break;
      case Property::FillAmount:
        if (auto image = o->getComponent<Image>()) image->fillAmount = std::clamp(v.x, 0.f, 1.f);
        break;
    }
  }
}

}  // namespace rk
