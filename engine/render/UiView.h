#pragma once
// What the interface draws in one frame, read from the canvases without a graphics context: the
// shown images and labels laid out on the screen, in the order of the object tree (later over
// earlier), with the buttons' hover, pressed and focus looks applied. Camera-mode canvases go into
// the 3D view's layer, drawn before the lens filter; screen-overlay canvases over everything.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ui.h"

namespace rk {
class Engine;
}

namespace rk::render {

// The shapes the interface's procedural sprites are made of, picked by words in the sprite's name:
// "panel" rounded corners, "pill" or "button" round ends, "circle" or "badge" or "stamp" a disc,
// "ring" a ring, "frame" a rounded outline ("pillFrame" with round ends), "gauge" round ends shaded
// red to green along its length, "face" a drawn face (a skin-coloured disc with eyes and a smile).
// Any other sprite, and an image without one, is a plain rectangle.
enum class Shape { Rect, Rounded, Pill, Disc, Ring, Frame, Gauge, Glyph, Face };
Shape shapeOfSprite(const std::string& sprite);
// The procedural sprite's own colour, which the image's colour tints as it would a picture's: by a
// colour word in its name ("green", "red", "blue", "yellow"), a skin tone for a face (its digit
// picks one of a few), else white.
Color colorOfSprite(const std::string& sprite);

struct UiQuad {
  ScreenRect rect;
  Color color;
  Shape shape = Shape::Rect;
  float corner = 0;  // pixels: the rounding of Rounded and Frame
  float line = 0;    // pixels: the width of Frame's outline and Ring's band
  Image::Fill fill = Image::Fill::None;
  float fillAmount = 1;
};

struct UiLabel {
  ScreenRect rect;
  std::string text;
  Color color;
  int pixelSize = 16;
  Text::Alignment alignment = Text::Alignment::MiddleCenter;
  Text::Style style = Text::Style::Bold;
  bool wrap = true;
};

// One drawn element; a label or a quad.
struct UiElement {
  bool isLabel = false;
  UiQuad quad;
  UiLabel label;
};

struct InterfaceView {
  std::vector<UiElement> inView;   // camera-mode canvases: part of the 3D picture
  std::vector<UiElement> overlay;  // screen-overlay canvases, over the picture and the mini-map
  void clear() {
    inView.clear();
    overlay.clear();
  }
};

// Lays out and reads every shown canvas for a screen of `screen` pixels. Hidden objects, disabled
// canvases, images and labels, and empty labels are left out.
void readInterface(const Engine& engine, Vec2 screen, InterfaceView& out);

}  // namespace rk::render
