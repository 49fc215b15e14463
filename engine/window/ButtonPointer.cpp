/*
 * Tracks the hovered, held and focused buttons and mirrors each slot into the matching look flag
 * on the button itself. Slots change through one setter, which clears the flag on the old button
 * before setting it on the new one. Pointer calls look for the button under a point, while focus
 * calls choose among buttons that are on top at their own centre; both end in the same tap. Hit
 * tests are redone from the screen size passed in, so it must match the points given.
 */
#include "engine/window/ButtonPointer.h"

#include <cmath>
#include <limits>

#include "platform/Engine.h"

namespace rk::window {
namespace {

void collectButtons(const SceneObject& o, std::vector<Ref<Button>>& out) {
  // An inactive object hides everything below it, so the walk stops here.
  if (!o.activeSelf()) return;
  for (auto& b : o.getComponents<Button>())
    if (b->enabled() && b->interactable) out.emplace_back(b);
  for (const auto& child : o.children()) collectButtons(*child, out);
}

// A focus step that way from `from` to `to`: far along the way is fine, off to the side costs
// more, behind is no step at all.
std::optional<float> stepCost(Vec2 from, Vec2 to, FocusMove way) {
  // Up is negative because y grows downward. From (100, 100) to (140, 110) going right, along is
  // 40 and across is 10, so the cost is 60; a button straight ahead at distance 55 would win.
  const Vec2 d = to - from;
  const Vec2 dir = way == FocusMove::Up     ? Vec2{0, -1}
                   : way == FocusMove::Down ? Vec2{0, 1}
                   : way == FocusMove::Left ? Vec2{-1, 0}
                                            : Vec2{1, 0};
  const float along = glm::dot(d, dir);
  if (along < 1) return std::nullopt;
  const float across = std::abs(d.x * dir.y - d.y * dir.x);
  return along + 2 * across;
}

}  // namespace

std::optional<Vec2> centreOf(const Button& button, Vec2 screen) {
  const auto rect = screenRect(button.object(), screen);
  if (!rect) return std::nullopt;
  return rect->min + rect->size * 0.5f;
}

std::vector<Ref<Button>> reachableButtons(const Engine& engine, Vec2 screen) {
  std::vector<Ref<Button>> all, out;
  for (const auto& root : engine.roots()) collectButtons(*root, all);
  for (auto& b : all) {
    const auto centre = centreOf(*b, screen);
    // An object's buttons are tapped together, so the object's first usable one stands for it.
    const auto top = centre ? buttonAt(engine, *centre, screen) : Ref<Button>();
    if (top == b) out.push_back(b);
  }
  return out;
}

ButtonPointer::~ButtonPointer() {
  // Buttons may outlive this pointer and would keep their looks; a slot whose button is already
  // gone gives null and is passed over.
  for (Ref<Button>* slot : {&hovered_, &held_, &focused_})
    if (Button* b = slot->get()) b->look = {};
}

void ButtonPointer::setLook(Ref<Button>& slot, Ref<Button> button, bool Button::Look::*flag) {
  if (slot == button) return;
  if (Button* old = slot.get()) old->look.*flag = false;
  slot = button;
  if (Button* now = slot.get()) now->look.*flag = true;
}

bool ButtonPointer::reachable(const Ref<Button>& button, Vec2 screen) const {
  if (!button) return false;
  const auto centre = centreOf(*button, screen);
  return centre && buttonAt(engine_, *centre, screen) == button;
}

void ButtonPointer::move(Vec2 point, Vec2 screen) {
  pointer_ = point;
  setLook(hovered_, buttonAt(engine_, point, screen), &Button::Look::hovered);
}

void ButtonPointer::down(Vec2 point, Vec2 screen) {
  move(point, screen);
  setLook(held_, hovered_, &Button::Look::held);
}

bool ButtonPointer::up(Vec2 point, Vec2 screen) {
  move(point, screen);
  // Copied first, because clearing the slot below would lose the button to tap.
  const Ref<Button> pressed = held_;
  setLook(held_, {}, &Button::Look::held);
  // Released over another button, or over none: the press is taken back.
  if (!pressed || buttonAt(engine_, point, screen) != pressed) return false;
  return tap(pressed->object());
}

void ButtonPointer::leave() {
  pointer_.reset();
  setLook(hovered_, {}, &Button::Look::hovered);
}

void ButtonPointer::refresh(Vec2 screen) {
  if (pointer_)
    setLook(hovered_, buttonAt(engine_, *pointer_, screen), &Button::Look::hovered);
  else
    setLook(hovered_, {}, &Button::Look::hovered);
  // A panel that closed under a held finger takes the press with it.
  if (held_ && held_ != hovered_ && !reachable(held_, screen))
    setLook(held_, {}, &Button::Look::held);
  if (focused_ && !reachable(focused_, screen)) setLook(focused_, {}, &Button::Look::focused);
}

void ButtonPointer::focusFirst(Vec2 screen) {
  if (reachable(focused_, screen)) return;
  Ref<Button> first;
  Vec2 best{std::numeric_limits<float>::max()};
  // Reading order: the top row first, then from the left.
  for (auto& b : reachableButtons(engine_, screen)) {
    const Vec2 c = *centreOf(*b, screen);
    // Centres within half a pixel in height count as one row: of two at y 100.0 and 100.3, the one
    // further left wins.
    if (c.y < best.y - 0.5f || (std::abs(c.y - best.y) <= 0.5f && c.x < best.x)) {
      best = c;
      first = b;
    }
  }
  setLook(focused_, first, &Button::Look::focused);
}

void ButtonPointer::clearFocus() {
  setLook(focused_, {}, &Button::Look::focused);
}

bool ButtonPointer::moveFocus(FocusMove way, Vec2 screen) {
  // Without a usable focus, the move only places it on the first button and takes no step.
  if (!reachable(focused_, screen)) {
    setLook(focused_, {}, &Button::Look::focused);
    focusFirst(screen);
    return hasFocus();
  }
  const Vec2 from = *centreOf(*focused_, screen);
  Ref<Button> next;
  float bestCost = std::numeric_limits<float>::max();
  for (auto& b : reachableButtons(engine_, screen)) {
    if (b == focused_) continue;
    const auto cost = stepCost(from, *centreOf(*b, screen), way);
    // On equal costs the button listed first is kept.
    if (cost && *cost < bestCost) {
      bestCost = *cost;
      next = b;
    }
  }
  // With no button that way the focus stays where it is, and the result is still true.
  if (next) setLook(focused_, next, &Button::Look::focused);
  return true;
}

bool ButtonPointer::pressFocused(Vec2 screen) {
  if (!reachable(focused_, screen)) return false;
  return tap(focused_->object());
}

}  // namespace rk::window
