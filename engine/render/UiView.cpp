/*
 * Walks the object tree once per frame and writes flat lists of quads and labels in drawing order.
 * The walk hands down the parent's rectangle, the canvas scale and the list to fill; a canvas sets
 * all three, and until one is met nothing is drawn. An object's images come first, then its texts,
 * then its focus frame, then its children, so children cover their parent. Sprite names decide
 * shape and colour, and button states adjust them.
 */
#include "engine/render/UiView.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace rk::render {
namespace {

// The procedural sprites' proportions, in canvas units.
constexpr float kCorner = 18;
constexpr float kFrameLine = 4;
constexpr float kRingShare = 0.16f;  // of the ring's radius
constexpr float kFocusLine = 4;
constexpr float kHeldShrink = 0.04f;
constexpr Color kFocusColor{1, 0.85f, 0.2f, 1};

// The word must be given in lower case, since the name alone is lowered.
bool has(const std::string& name, const char* word) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(word) != std::string::npos;
}

// Channels are capped at 1 and alpha is kept: red 0.9 brightened by 1.15 would be 1.035 and
// becomes 1.
Color scaled(Color c, float by) {
  return {std::min(c.r * by, 1.f), std::min(c.g * by, 1.f), std::min(c.b * by, 1.f), c.a};
}

Color tinted(Color own, Color by) {
  return {own.r * by.r, own.g * by.g, own.b * by.b, own.a * by.a};
}

class Reader {
 public:
  Reader(Vec2 screen, InterfaceView& out) : screen_(screen), out_(out) {}

  // A null layer means no canvas lies above this object. An inactive object or a disabled canvas
  // ends the walk for its whole subtree, nested canvases included.
  void visit(const SceneObject& o, const std::optional<ScreenRect>& parentRect, float scale,
             std::vector<UiElement>* layer) {
    if (!o.activeSelf()) return;
    ScreenRect rect = parentRect.value_or(ScreenRect{});
    if (auto canvas = o.getComponent<Canvas>()) {
      if (!canvas->enabled()) return;
      // A canvas inside another starts afresh from the full screen, with its own scale and layer,
      // and takes nothing from the parent's rectangle.
      rect = {{0, 0}, screen_};
      scale = canvas->scaleFor(screen_);
      layer = canvas->mode == Canvas::Mode::Camera ? &out_.inView : &out_.overlay;
    } else if (!layer) {
      // The object's own images and texts are passed over here; the walk goes on because a canvas
      // may lie deeper.
      for (const auto& child : o.children()) visit(*child, std::nullopt, scale, nullptr);
      return;
    } else if (auto r = o.getComponent<UiRect>()) {
      rect = layOut(*r, rect, scale);
    }
    addOwn(o, rect, scale, *layer);
    // Children get the rectangle from before the pressed shrink, which addOwn applies to its own
    // copy, so they keep their size and place while the button is held.
    for (const auto& child : o.children()) visit(*child, rect, scale, layer);
  }

 private:
  void addOwn(const SceneObject& o, ScreenRect rect, float scale, std::vector<UiElement>& layer) {
    const Button::Look look = lookOf(o);
    if (look.held) {
      // Half the shrink is taken from each side to keep the centre: a width of 200 loses 4 left
      // and 4 right, leaving 192.
      const Vec2 inset = rect.size * (kHeldShrink / 2);
      rect = {rect.min + inset, rect.size - inset * 2.f};
    }
    for (const auto& image : o.getComponents<Image>())
      if (image->enabled()) layer.push_back(quadOf(*image, rect, scale, look));
    for (const auto& text : o.getComponents<Text>())
      if (text->enabled() && !text->text.empty()) layer.push_back(labelOf(*text, rect, scale));
    if (look.focused) {
      // Around the button's own shape: round ends and discs get round ends.
      const float grow = kFocusLine * scale;
      const ScreenRect around{rect.min - Vec2(grow, grow), rect.size + Vec2(grow, grow) * 2.f};
      bool round = false;
      for (const auto& image : o.getComponents<Image>()) {
        const Shape s = shapeOfSprite(image->sprite);
        round =
            round || s == Shape::Pill || s == Shape::Disc || s == Shape::Face || s == Shape::Gauge;
      }
      // Half the shorter side makes full round ends: a 100 by 40 pill at scale 1 gets a 108 by 48
      // frame with corner 24.
      const float half = std::min(around.size.x, around.size.y) / 2;
      UiElement e;
      e.quad = {around, kFocusColor, Shape::Frame, round ? half : kCorner * scale,
                kFocusLine * scale};
      layer.push_back(e);
    }
  }

  static Button::Look lookOf(const SceneObject& o) {
    Button::Look look;
    // Looks are joined over the object's buttons; one that is disabled or not interactable adds
    // nothing, whatever its look says.
    for (const auto& b : o.getComponents<Button>()) {
      if (!b->enabled() || !b->interactable) continue;
      look.hovered = look.hovered || b->look.hovered;
      look.held = look.held || b->look.held;
      look.focused = look.focused || b->look.focused;
    }
    return look;
  }

  static UiElement quadOf(const Image& image, ScreenRect rect, float scale, Button::Look look) {
    UiElement e;
    UiQuad& q = e.quad;
    q.rect = rect;
    q.color = tinted(colorOfSprite(image.sprite), image.color);
    // Pressed wins over hovered, so a button under the pointer still darkens when held.
    if (look.held)
      q.color = scaled(q.color, 0.8f);
    else if (look.hovered)
      q.color = scaled(q.color, 1.15f);
    q.shape = shapeOfSprite(image.sprite);
    const float half = std::min(rect.size.x, rect.size.y) / 2;
    // The corner is held to half the shorter side, or the two roundings on a small quad would
    // overlap.
    q.corner = q.shape == Shape::Frame && has(image.sprite, "pill")
                   ? half
                   : std::min(kCorner * scale, half);
    // A ring's band follows its size, not the canvas scale: 100 by 100 pixels gives a radius of 50
    // and a band of 8.
    q.line = q.shape == Shape::Ring ? std::min(rect.size.x, rect.size.y) / 2 * kRingShare
                                    : kFrameLine * scale;
    q.fill = image.fillMethod;
    q.fillAmount = std::clamp(image.fillAmount, 0.f, 1.f);
    return e;
  }

  static UiElement labelOf(const Text& text, ScreenRect rect, float scale) {
    UiElement e;
    e.isLabel = true;
    // The size is rounded to whole pixels and kept at 1 or more, so a tiny scale can't ask for a
    // font of size 0.
    e.label = {rect,           text.text,
               text.color,     std::max(1, static_cast<int>(std::lround(text.fontSize * scale))),
               text.alignment, text.fontStyle,
               text.wrap};
    return e;
  }

  Vec2 screen_;
  InterfaceView& out_;
};

}  // namespace

Shape shapeOfSprite(const std::string& sprite) {
  if (sprite.empty()) return Shape::Rect;
  // The first match wins, so the order matters: "pillFrame" must meet "frame" before "pill", and
  // "buttonBadge" is a disc, not a pill.
  if (has(sprite, "gauge")) return Shape::Gauge;
  if (has(sprite, "face")) return Shape::Face;
  if (has(sprite, "ring")) return Shape::Ring;
  if (has(sprite, "frame")) return Shape::Frame;
  if (has(sprite, "circle") || has(sprite, "badge") || has(sprite, "stamp")) return Shape::Disc;
  if (has(sprite, "pill") || has(sprite, "button")) return Shape::Pill;
  if (has(sprite, "panel")) return Shape::Rounded;
  return Shape::Rect;
}

Color colorOfSprite(const std::string& sprite) {
  struct Word {
    const char* word;
    Color color;
  };
  static constexpr Word kColors[] = {{"green", {0.25f, 0.8f, 0.35f, 1}},
                                     {"red", {0.9f, 0.22f, 0.18f, 1}},
                                     {"blue", {0.2f, 0.45f, 0.9f, 1}},
                                     {"yellow", {0.98f, 0.82f, 0.2f, 1}}};
  // Colour words are tried before the skin tones, so a face with "red" in its name is red.
  for (const Word& w : kColors)
    if (has(sprite, w.word)) return w.color;
  if (shapeOfSprite(sprite) == Shape::Face) {
    static constexpr Color kSkins[] = {{0.93f, 0.76f, 0.6f, 1},
                                       {0.78f, 0.57f, 0.4f, 1},
                                       {0.62f, 0.43f, 0.3f, 1},
                                       {0.86f, 0.66f, 0.5f, 1},
                                       {0.47f, 0.32f, 0.22f, 1}};
    const auto digit = sprite.find_first_of("0123456789");
    // The first digit alone counts, wrapped over the five tones: "face7" gives 7 % 5 = 2, the
    // third tone, and "face12" uses the 1.
    const std::size_t pick =
        digit == std::string::npos ? 0 : static_cast<std::size_t>(sprite[digit] - '0');
    return kSkins[pick % std::size(kSkins)];
  }
  return {1, 1, 1, 1};
}

void readInterface(const Engine& engine, Vec2 screen, InterfaceView& out) {
  out.clear();
  Reader reader(screen, out);
  for (const auto& root : engine.roots()) reader.visit(*root, std::nullopt, 1, nullptr);
}

}  // namespace rk::render
