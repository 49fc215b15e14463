#pragma once
// Interface elements as plain state the game drives and tests read; a renderer draws them later.
// Panels are ordinary scene objects, shown and hidden.

#include <optional>
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace rk {

// The top of an interface: its rectangle is the whole screen. Layout is written for the reference
// resolution; on another screen the canvas scales so that the reference rectangle just fits, and
// grows along the other axis (a wider screen gives a wider canvas of the same height).
class Canvas final : public Component {
  RK_COMPONENT(Canvas)
 public:
  enum class Mode { ScreenOverlay, Camera };
  Mode mode = Mode::ScreenOverlay;
  Vec2 referenceResolution{1280, 720};  // canvas units; both greater than 0

  // Screen pixels per canvas unit on a screen of `screen` pixels.
  float scaleFor(Vec2 screen) const;
};

// Where an interface object sits in its parent's rectangle (the canvas's at the top), in canvas
// units with x to the right and y downward from the top-left corner. The anchors are fractions of
// the parent's rectangle: equal anchors pin a point, apart they stretch the object with its
// parent. `size` is the size beyond the anchors' span (the whole size when they meet). The pivot
// is the point of the object's own rectangle, as a fraction of its size, that sits at the anchors'
// matching point moved by `position`. An interface object without one fills its parent.
class UiRect final : public Component {
  RK_COMPONENT(UiRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};
};

// A rectangle on the screen, in pixels from the top-left corner.
struct ScreenRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};
  Vec2 max() const { return min + size; }
  // Edges included.
  bool contains(Vec2 point) const;
};

// The rectangle of `child` laid out in `parent` at `scale` pixels per canvas unit.
ScreenRect layOut(const UiRect& child, const ScreenRect& parent, float scale);

// A label in its object's rectangle. The size is in canvas units: the window draws the font at the
// pixel size the canvas's scale gives, so text stays sharp on every screen.
class Text final : public Component {
  RK_COMPONENT(Text)
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  enum class Style { Normal, Bold };
  std::string text;
  Color color;
  std::string font;  // a font of the asset catalog; empty: the default font
  float fontSize = 28;
  Alignment alignment = Alignment::MiddleCenter;
  Style fontStyle = Style::Bold;
  bool wrap = true;  // long lines break between words at the rectangle's width
};

// An image: its sprite tinted by its colour, or a plain rectangle of the colour without one. A
// filled image shows `fillAmount` (0 to 1) of itself: from the left edge (a gauge) or clockwise
// from the top (a ring); unfilled, the amount is not drawn.
class Image final : public Component {
  RK_COMPONENT(Image)
 public:
  enum class Fill { None, Horizontal, Radial };
  std::string sprite;
  Color color;
  float fillAmount = 1;
  Fill fillMethod = Fill::None;
};

// A button calls one step of one behaviour, with an optional whole number, and plays its sound
// from the start, if it has one (the horn: a sound needs no behaviour to play it).
class Button final : public Component {
  RK_COMPONENT(Button)
 public:
  bool interactable = true;
  Ref<Behaviour> target;
  std::string step;
  std::optional<int> argument;
  Ref<AudioSource> sound;

  // How a pointer or gamepad sees the button this frame, written by the window's input and read
  // by the renderer for its hover, pressed and focus looks; never part of a scene file.
  struct Look {
    bool hovered = false;  // the pointer is over it
    bool held = false;     // pressed down and not yet released
    bool focused = false;  // the gamepad's focus is on it
  };
  Look look;

  // What a tap does: nothing unless the button is shown, enabled and interactable. Returns
  // whether the step was called or the sound played.
  bool press();
};

// A tap on an object presses each of its buttons in order, so one control can both pay and close
// its panel. Returns whether any step was called.
bool tap(SceneObject& control);

// An object's place in its parent as a transform's local x and y (y up) reads it: an interface
// element's is its UiRect's position (whose y runs down the screen), anything else's its
// transform's local position. Behaviours that slide a badge or scroll a row move it through these.
Vec2 localPlace(const SceneObject& object);
// Moves the object there; a transform keeps its local z.
void setLocalPlace(SceneObject& object, Vec2 place);

// The rectangle of an interface object on a screen of `screen` pixels; absent when the object is
// on no canvas.
std::optional<ScreenRect> screenRect(const SceneObject& object, Vec2 screen);

// The button a tap at `point` (pixels from the top-left of a `screen`-sized screen) reaches: the
// top one under it that is shown, enabled and interactable. Later objects draw over earlier ones
// (children over their parent, later siblings and later canvases over earlier ones); hidden,
// disabled and non-interactable buttons are passed over.
Ref<Button> buttonAt(const Engine& engine, Vec2 point, Vec2 screen);

// Taps the object of the button under `point`, as tap() does. Returns whether a step was called.
bool tapAt(Engine& engine, Vec2 point, Vec2 screen);

}  // namespace rk
