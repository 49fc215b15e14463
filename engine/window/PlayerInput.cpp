/*
 * Turns SDL events into held actions, one-off commands, button presses and vehicle controls.
 * handle() changes the stored state as events come in; commands such as the horn fire at once
 * through pressed(), while throttle, steering and handbrake are read from that state when
 * fillControls() runs before an engine frame. Keyboard and controller holds are kept in separate
 * sets and joined by held(). setScreen() has to come before the events, because pointer positions
 * are scaled with its figures, and driving() decides whether the left stick also moves the menu
 * focus.
 */
#include "engine/window/PlayerInput.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Engine.h"
#include "platform/Ui.h"

namespace rk::window {
namespace {

constexpr float kStickDeadZone = 0.15f;

// Scales a raw axis to -1..1. A value of 4915 gives just under 0.15 and reads as 0, while 4916
// passes unchanged, so the output jumps from 0 to about 0.15. The clamp is for -32768, which would
// otherwise come out slightly below -1.
float axis(Sint16 value) {
  const float v = static_cast<float>(value) / 32767.f;
  return std::abs(v) < kStickDeadZone ? 0.f : std::clamp(v, -1.f, 1.f);
}

using ButtonTest = std::function<bool(const Button&)>;

// Depth first, an object's own buttons before its children's. A match whose press() returns false
// does not end the search, so a later button can still take the tap. The object itself is not
// checked for being active; callers do that.
bool findAndTap(const SceneObject& o, const ButtonTest& wanted) {
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<Button*>(c.get()); b && wanted(*b) && b->press()) return true;
  for (const auto& child : o.children())
    if (child->activeInHierarchy() && findAndTap(*child, wanted)) return true;
  return false;
}

bool tapFirst(Engine& engine, const ButtonTest& wanted) {
  for (const auto& root : engine.roots())
    if (root->activeInHierarchy() && findAndTap(*root, wanted)) return true;
  return false;
}

}  // namespace

bool tapButtonWithStep(Engine& engine, const std::string& step) {
  return tapFirst(engine, [&](const Button& b) { return b.step == step; });
}

bool tapButtonPlaying(Engine& engine, const std::string& clip) {
  // A button may have no sound, hence the null test before the clip is compared.
  return tapFirst(engine, [&](const Button& b) { return b.sound && b.sound->clip == clip; });
}

PlayerInput::PlayerInput(Engine& engine, const KeyBindings& bindings,
                         std::vector<std::string>& errors)
    : engine_(engine), buttons_(engine) {
  // A key listed under two actions goes to the one later in the map's alphabetical order: with "C"
  // under both camera and horn, it sounds the horn.
  for (const auto& [action, keys] : bindings)
    for (const auto& name : keys) {
      const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
      if (key == SDLK_UNKNOWN)
        errors.push_back("key bindings: \"" + action + "\": unknown key \"" + name + "\"");
      else
        actionOfKey_[key] = action;
    }
}

// The controllers must be closed while SDL is still running, and Window's destructor calls
// SDL_Quit, so this object has to be destroyed before the window.
PlayerInput::~PlayerInput() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

bool PlayerInput::held(const std::string& action) const {
  return heldKeys_.contains(action) || heldButtons_.contains(action);
}

// Runs once per press, not while held. Throttle, brake, left, right and handbrake have no case
// here because controls() reads them as held actions.
void PlayerInput::pressed(const std::string& action) {
  if (action == "back") engine_.device().pressBackKey();
  if (action == "camera") tapButtonWithStep(engine_, "changeCameraView");
  // One key does both: the resume button is tried only when no pause button took the tap.
  if (action == "pause" && !tapButtonWithStep(engine_, "onPause"))
    tapButtonWithStep(engine_, "onResume");
  if (action == "horn") tapButtonPlaying(engine_, "horn");
  if (action == "fullscreen") fullscreen_ = true;
}

// True only with a current vehicle whose engine runs, whose object is active and while game time
// moves; a time scale of 0 counts as not driving.
bool PlayerInput::driving() const {
  const VehicleController* v = VehicleController::current.get();
  return v && v->engineRunning && v->object().activeInHierarchy() && engine_.time().timeScale() > 0;
}

void PlayerInput::setScreen(Vec2 pixels, Vec2 points) {
  screen_ = pixels;
  // A window of 1280x720 points drawn at 2560x1440 pixels gives a scale of 2, so a pointer at
  // 640,360 lands on pixel 1280,720. A zero size would divide by zero, so the last scale is kept.
  if (points.x > 0 && points.y > 0) pixelsPerPoint_ = pixels / points;
}

void PlayerInput::refreshButtons() {
  // The buttons are brought up to date first, so that focusFirst below chooses among those shown
  // now.
  buttons_.refresh(screen_);
  const bool now = driving();
  // Back at the wheel: the focus a menu or panel gave is put away, so A is the handbrake again.
  if (now && !wasDriving_) buttons_.clearFocus();
  wasDriving_ = now;
  // Mouse and touch clear gamepadInUse_, so no focus is placed for a player who is using a
  // pointer.
  if (gamepadInUse_ && !now) buttons_.focusFirst(screen_);
}

// A stick pushed from the middle moves the focus one step; it must come back before the next.
void PlayerInput::stick(SDL_GameControllerAxis which, float value) {
  (which == SDL_CONTROLLER_AXIS_LEFTX ? focusStick_.x : focusStick_.y) = value;
  // The value has already been through the dead zone, so slight drift at rest does not count as
  // using the gamepad.
  if (value != 0) gamepadInUse_ = true;
  if (driving()) return;
  const float x = focusStick_.x, y = focusStick_.y;
  // Two thresholds keep a wavering stick from stepping twice: a push to 0.7 moves the focus,
  // dropping to 0.5 and returning to 0.7 does nothing, and only a fall below 0.3 arms it again.
  if (std::max(std::abs(x), std::abs(y)) < 0.3f) stickCentred_ = true;
  if (!stickCentred_ || std::max(std::abs(x), std::abs(y)) < 0.6f) return;
  stickCentred_ = false;
  // The larger axis wins and a tie counts as vertical. SDL's stick y grows downwards, so a
  // positive y means Down.
  const FocusMove way = std::abs(x) > std::abs(y) ? (x > 0 ? FocusMove::Right : FocusMove::Left)
                                                  : (y > 0 ? FocusMove::Down : FocusMove::Up);
  buttons_.moveFocus(way, screen_);
}

void PlayerInput::button(Uint8 b, bool down) {
  gamepadInUse_ = true;
  static const std::map<Uint8, FocusMove> moves = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, FocusMove::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, FocusMove::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, FocusMove::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, FocusMove::Right}};
  // The d-pad moves the focus even while driving. Its releases end here too, as they have no
  // action.
  if (auto move = moves.find(b); move != moves.end()) {
    if (down) buttons_.moveFocus(move->second, screen_);
    return;
  }
  // A presses the focused button; with no focus (driving, the d-pad left alone) it is the
  // handbrake. A focus taken while driving is spent by its press.
  if (b == SDL_CONTROLLER_BUTTON_A && down && buttons_.hasFocus()) {
    buttons_.pressFocused(screen_);
    // Asked after the press, which may itself have changed the state: if the button stopped the
    // driving, the focus stays for the menu.
    if (driving()) buttons_.clearFocus();
    return;
  }
  static const std::map<Uint8, std::string> actions = {{SDL_CONTROLLER_BUTTON_A, "handbrake"},
                                                       {SDL_CONTROLLER_BUTTON_B, "back"},
                                                       {SDL_CONTROLLER_BUTTON_X, "horn"},
                                                       {SDL_CONTROLLER_BUTTON_Y, "camera"},
                                                       {SDL_CONTROLLER_BUTTON_START, "pause"}};
  auto it = actions.find(b);
  if (it == actions.end()) return;
  // The set is shared by all controllers, so a second pad pressing the same button while the first
  // holds it does not fire the command again.
  if (down && !heldButtons_.contains(it->second)) pressed(it->second);
  if (down)
    heldButtons_.insert(it->second);
  else
    heldButtons_.erase(it->second);
}

void PlayerInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      auto it = actionOfKey_.find(e.key.keysym.sym);
      if (it == actionOfKey_.end()) break;
      // Key repeat sends further key-down events; without this test a held C would keep changing
      // the camera.
      if (e.type == SDL_KEYDOWN && !e.key.repeat) pressed(it->second);
      if (e.type == SDL_KEYDOWN)
        heldKeys_.insert(it->second);
      else
        heldKeys_.erase(it->second);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger: handled as a touch
      gamepadInUse_ = false;
      const Vec2 at = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Kept as a share of the width for tilt steering in controls(). The clamp covers positions
      // outside the window.
      mouseShare_ = std::clamp(at.x / screen_.x, 0.f, 1.f);
      buttons_.move(at, screen_);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also report a finger as a mouse; those events are dropped so that one touch does
      // not press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      gamepadInUse_ = false;
      const Vec2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        buttons_.down(at, screen_);
      else
        buttons_.up(at, screen_);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger's place is a share of the window, 0 to 1.
      const Vec2 at = Vec2{e.tfinger.x, e.tfinger.y} * screen_;
      gamepadInUse_ = false;
      // The first finger down owns the buttons until it lifts. Others match neither this test nor
      // the id tests below.
      if (e.type == SDL_FINGERDOWN && !finger_) {
        finger_ = e.tfinger.fingerId;
        buttons_.down(at, screen_);
      } else if (finger_ == e.tfinger.fingerId && e.type == SDL_FINGERMOTION) {
        buttons_.move(at, screen_);
      } else if (finger_ == e.tfinger.fingerId && e.type == SDL_FINGERUP) {
        finger_.reset();
        buttons_.up(at, screen_);
        buttons_.leave();  // no pointer stays where a finger was
      }
      break;
    }
    // SDL gives a device index in the added event but an instance id in the removed one, so the
    // map is keyed by instance id for the removal to find its controller.
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick(static_cast<SDL_GameControllerAxis>(e.caxis.axis), axis(e.caxis.value));
      // The left stick is stored for steering even in menus, where stick() also uses it to move
      // the focus.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) leftStick_ = axis(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) rightStick_ = axis(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        throttleTrigger_ = std::max(axis(e.caxis.value), 0.f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        brakeTrigger_ = std::max(axis(e.caxis.value), 0.f);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) buttons_.leave();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // No key stays held across a loss of focus. The tap goes to onPause alone, not through
        // pressed("pause"), which could resume a game already paused.
        heldKeys_.clear();
        tapButtonWithStep(engine_, "onPause");
      }
      break;
    default:
      break;
  }
}

VehicleControls PlayerInput::controls() const {
  VehicleControls c;
  // Opposite keys cancel to 0. Keys and triggers add up before the clamp: throttle held with the
  // brake trigger at 0.4 gives 0.6.
  const float keys = (held("throttle") ? 1.f : 0.f) - (held("brake") ? 1.f : 0.f);
  c.throttle = std::clamp(keys + throttleTrigger_ - brakeTrigger_, -1.f, 1.f);
  // For tilt, the pointer's share 0 to 1 maps to -1 to 1: the middle, 0.5, steers straight and
  // 0.75 gives 0.5. The arrow keys and left stick are not used in this style.
  if (VehicleController::steeringStyle == SteeringStyle::Tilt) {
    // Tilting the phone: the right stick, else where the pointer is across the window.
    c.steering = rightStick_ != 0 ? rightStick_ : mouseShare_ * 2 - 1;
  } else {
    const float steer = (held("right") ? 1.f : 0.f) - (held("left") ? 1.f : 0.f);
    c.steering = std::clamp(steer + leftStick_, -1.f, 1.f);
  }
  c.handbrake = held("handbrake") ? 1.f : 0.f;
  return c;
}

void PlayerInput::fillControls() {
  // With no current vehicle there is nothing to fill and the input is simply not applied.
  if (auto* v = VehicleController::current.get()) v->controls = controls();
}

bool PlayerInput::takeFullscreen() {
  // Reading clears the request, so one press is acted on once; several presses between two reads
  // count as one.
  return std::exchange(fullscreen_, false);
}

}  // namespace rk::window
