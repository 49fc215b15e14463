// Interface components: their scene fields, what a tap does, and where each one sits on screen.
#include "platform/Ui.h"

#include <fmt/format.h>

#include "platform/Engine.h"

namespace rk {

RK_DESCRIBE(Canvas, t) {
  t.field("mode", &Canvas::mode, {"ScreenOverlay", "Camera"});
  t.field("referenceResolution", &Canvas::referenceResolution);
}
RK_DESCRIBE(UiRect, t) {
  t.field("anchorMin", &UiRect::anchorMin);
  t.field("anchorMax", &UiRect::anchorMax);
  t.field("pivot", &UiRect::pivot);
  t.field("position", &UiRect::position);
  t.field("size", &UiRect::size);
}
RK_DESCRIBE(Text, t) {
  t.field("text", &Text::text);
  t.field("color", &Text::color);
  t.field("font", &Text::font, AssetKind::Fonts);
  t.field("fontSize", &Text::fontSize).range(1, 400);
  t.field("alignment", &Text::alignment,
          {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
           "LowerLeft", "LowerCenter", "LowerRight"});
  t.field("fontStyle", &Text::fontStyle, {"Normal", "Bold"});
  t.field("wrap", &Text::wrap);
}
RK_DESCRIBE(Image, t) {
  t.field("sprite", &Image::sprite, AssetKind::Sprites);
  t.field("color", &Image::color);
  t.field("fillAmount", &Image::fillAmount).range(0, 1);
  t.field("fillMethod", &Image::fillMethod, {"None", "Horizontal", "Radial"});
}
RK_DESCRIBE(Button, t) {
  t.field("interactable", &Button::interactable);
  t.field("target", &Button::target);
  t.field("step", &Button::step);
  t.field("argument", &Button::argument);
  t.field("sound", &Button::sound);
}

// True when the press took effect: with a target the result is that of its step, with only a sound
// it is true once the sound has been started. A button that is disabled, not interactable or
// inactive in the hierarchy does nothing and logs nothing.
bool Button::press() {
  if (!enabled() || !interactable || !object().activeInHierarchy()) return false;
  Behaviour* b = target.get();
  AudioSource* s = sound.get();
  if (!b && !s) {
    engine().log().error(fmt::format("button '{}' is wired to no live behaviour", object().path()));
    return false;
  }
  // Told before the sound and the step, so the listener hears of the press ahead of anything the
  // step changes, and also when the step then fails.
  if (auto* listener = engine().inputListener()) listener->buttonPressed(*this);
  if (s) s->play();
  return !b || b->call(step, argument);
}

// A UiRect's y is negated, so a position of (10, 20) reads as (10, -20); setLocalPlace negates it
// back, and the two must stay in step.
Vec2 localPlace(const SceneObject& object) {
  if (const auto rect = object.getComponent<UiRect>()) return {rect->position.x, -rect->position.y};
  const Vec3 p = object.transform().localPosition();
  return {p.x, p.y};
}

void setLocalPlace(SceneObject& object, Vec2 place) {
  if (auto rect = object.getComponent<UiRect>()) {
    rect->position = {place.x, -place.y};
    return;
  }
  // The depth is read back first, because a place has only x and y.
  const Vec3 p = object.transform().localPosition();
  object.transform().setLocalPosition({place.x, place.y, p.z});
}

bool tap(SceneObject& control) {
  bool any = false;
  // press() stands left of the || so that each button on the object is pressed; the other way
  // round, the first success would skip the rest.
  for (auto& button : control.getComponents<Button>()) any = button->press() || any;
  return any;
}

// ---------------------------------------------------------------- geometry

float Canvas::scaleFor(Vec2 screen) const {
  // A scene file cannot hold a reference size of 0 (the check refuses it); code might.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // The smaller ratio lets the whole reference area fit: 1000 x 500 on a 2000 x 750 screen gives
  // min(2, 1.5) = 1.5.
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

bool ScreenRect::contains(Vec2 point) const {
  const Vec2 end = max();
  return point.x >= min.x && point.y >= min.y && point.x <= end.x && point.y <= end.y;
}

// The anchors span a part of the parent, and the child's size is added to that span. With both
// anchors and the pivot at (0.5, 0.5), size (100, 40), position 0 and scale 2 in an 800 x 600
// parent at the origin, the span is empty at (400, 300), the size becomes (200, 80) and the corner
// lands at (300, 260). Anchors 0 and 1 with size 0 fill the parent.
ScreenRect layOut(const UiRect& child, const ScreenRect& parent, float scale) {
  const Vec2 from = parent.min + child.anchorMin * parent.size;
  const Vec2 to = parent.min + child.anchorMax * parent.size;
  const Vec2 size = (to - from) + child.size * scale;
  const Vec2 pivotAt = from + (to - from) * child.pivot + child.position * scale;
  return {pivotAt - child.pivot * size, size};
}

namespace {

// Where an object's own rectangle is, given its parent's; a canvas starts over at the screen.
struct Placed {
  ScreenRect rect;
  float scale = 1;
};

// An object with neither a canvas nor a UiRect passes its parent's rectangle and scale on
// unchanged.
Placed place(const SceneObject& o, const Placed& parent, Vec2 screen) {
  if (auto canvas = o.getComponent<Canvas>()) return {{{0, 0}, screen}, canvas->scaleFor(screen)};
  if (auto rect = o.getComponent<UiRect>())
    return {layOut(*rect, parent.rect, parent.scale), parent.scale};
  return parent;
}

// Climbs to the nearest canvas, then lays out each rectangle on the way back down; nothing when no
// canvas is found. Active and enabled states are not looked at here.
std::optional<Placed> placeWithAncestors(const SceneObject& o, Vec2 screen) {
  if (o.getComponent<Canvas>()) return place(o, {}, screen);
  const auto parent = o.parent();
  if (!parent) return std::nullopt;
  const auto above = placeWithAncestors(*parent, screen);
  if (!above) return std::nullopt;
  return place(o, *above, screen);
}

bool usable(const Button& b) {
  return b.enabled() && b.interactable;
}

// Hierarchy order is drawing order, so the last button found under the point is the top one.
void findTop(const SceneObject& o, std::optional<Placed> parent, Vec2 point, Vec2 screen,
             Ref<Button>& top) {
  if (!o.activeSelf()) return;
  // A switched-off canvas is not drawn, and nothing on it can be tapped.
  if (auto canvas = o.getComponent<Canvas>(); canvas && !canvas->enabled()) return;
  // Without a canvas so far there is nothing to place, but the children are still visited, as one
  // of them may carry a canvas.
  if (parent || o.getComponent<Canvas>()) {
    const Placed here = place(o, parent.value_or(Placed{}), screen);
    if (here.rect.contains(point))
      for (auto& b : o.getComponents<Button>())
        if (usable(*b)) {
          // Overwrites a find from earlier in the walk; within one object the first usable button
          // is taken.
          top = b;
          break;
        }
    parent = here;
  }
  // Visited even when the point misses this object's rectangle, since a child may reach outside
  // its parent.
  for (const auto& child : o.children()) findTop(*child, parent, point, screen, top);
}

}  // namespace

std::optional<ScreenRect> screenRect(const SceneObject& object, Vec2 screen) {
  const auto placed = placeWithAncestors(object, screen);
  if (!placed) return std::nullopt;
  return placed->rect;
}

// Later roots win over earlier ones; the result is null when no usable button lies under the
// point.
Ref<Button> buttonAt(const Engine& engine, Vec2 point, Vec2 screen) {
  Ref<Button> top;
  for (const auto& root : engine.roots()) findTop(*root, std::nullopt, point, screen, top);
  return top;
}

// The button found only picks the object: tap() then presses all the buttons on it.
bool tapAt(Engine& engine, Vec2 point, Vec2 screen) {
  const auto button = buttonAt(engine, point, screen);
  return button && tap(button->object());
}

}  // namespace rk
