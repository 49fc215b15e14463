#pragma once
// Interface elements as plain state the game drives and tests read; a renderer draws them later.
// Panels are ordinary scene objects, shown and hidden.

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rk {

class Canvas final : public Component {
  RK_COMPONENT(Canvas)
 public:
  enum class Mode { ScreenOverlay, Camera };
  Mode mode = Mode::ScreenOverlay;
};

class Text final : public Component {
  RK_COMPONENT(Text)
 public:
  std::string text;
  Color color;
  std::string font;  // a font of the asset catalog; empty: the default font
};

// An image; its fill amount (0 to 1) draws gauges and rings.
class Image final : public Component {
  RK_COMPONENT(Image)
 public:
  std::string sprite;
  Color color;
  float fillAmount = 1;
};

// A button calls one step of one behaviour, with an optional whole number.
class Button final : public Component {
  RK_COMPONENT(Button)
 public:
  bool interactable = true;
  Ref<Behaviour> target;
  std::string step;
  std::optional<int> argument;

  // What a tap does: nothing unless the button is shown, enabled and interactable. Returns
  // whether the step was called.
  bool press();
};

// A tap on an object presses each of its buttons in order, so one control can both pay and close
// its panel. Returns whether any step was called.
bool tap(SceneObject& control);

}  // namespace rk
