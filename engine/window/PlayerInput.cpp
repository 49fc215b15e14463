#include "engine/window/PlayerInput.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Engine.h"
#include "platform/Ui.h"

namespace rk::window {
namespace {

constexpr float kStickDeadZone = 0.15f;

float axis(Sint16 value) {
  const float v = static_cast<float>(value) / 32767.f;
  return std::abs(v) < kStickDeadZone ? 0.f : std::clamp(v, -1.f, 1.f);
}

bool findAndTap(const SceneObject& o, const std::string& step) {
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<Button*>(c.get()); b && b->step == step && b->press()) return true;
  for (const auto& child : o.children())
    if (child->activeInHierarchy() && findAndTap(*child, step)) return true;
  return false;
}

}  // namespace

bool tapButtonWithStep(Engine& engine, const std::string& step) {
  for (const auto& root : engine.roots())
    if (root->activeInHierarchy() && findAndTap(*root, step)) return true;
  return false;
}

PlayerInput::PlayerInput(Engine& engine, const KeyBindings& bindings,
                         std::vector<std::string>& errors)
    : engine_(engine) {
  for (const auto& [action, keys] : bindings)
    for (const auto& name : keys) {
      const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
      if (key == SDLK_UNKNOWN)
        errors.push_back("key bindings: \"" + action + "\": unknown key \"" + name + "\"");
      else
        actionOfKey_[key] = action;
    }
}

PlayerInput::~PlayerInput() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

bool PlayerInput::held(const std::string& action) const {
  return heldKeys_.contains(action) || heldButtons_.contains(action);
}

void PlayerInput::pressed(const std::string& action) {
  if (action == "back") engine_.device().pressBackKey();
  if (action == "camera") tapButtonWithStep(engine_, "changeCameraView");
  if (action == "pause" && !tapButtonWithStep(engine_, "onPause"))
    tapButtonWithStep(engine_, "onResume");
  if (action == "fullscreen") fullscreen_ = true;
}

void PlayerInput::button(Uint8 b, bool down) {
  static const std::map<Uint8, std::string> actions = {{SDL_CONTROLLER_BUTTON_A, "handbrake"},
                                                       {SDL_CONTROLLER_BUTTON_B, "back"},
                                                       {SDL_CONTROLLER_BUTTON_Y, "camera"},
                                                       {SDL_CONTROLLER_BUTTON_START, "pause"}};
  auto it = actions.find(b);
  if (it == actions.end()) return;
  if (down && !heldButtons_.contains(it->second)) pressed(it->second);
  if (down)
    heldButtons_.insert(it->second);
  else
    heldButtons_.erase(it->second);
}

void PlayerInput::handle(const SDL_Event& e, int windowWidth) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      auto it = actionOfKey_.find(e.key.keysym.sym);
      if (it == actionOfKey_.end()) break;
      if (e.type == SDL_KEYDOWN && !e.key.repeat) pressed(it->second);
      if (e.type == SDL_KEYDOWN)
        heldKeys_.insert(it->second);
      else
        heldKeys_.erase(it->second);
      break;
    }
    case SDL_MOUSEMOTION:
      if (windowWidth > 0)
        mouseShare_ =
            std::clamp(static_cast<float>(e.motion.x) / static_cast<float>(windowWidth), 0.f, 1.f);
      break;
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
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) leftStick_ = axis(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) rightStick_ = axis(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        throttleTrigger_ = std::max(axis(e.caxis.value), 0.f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        brakeTrigger_ = std::max(axis(e.caxis.value), 0.f);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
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
  const float keys = (held("throttle") ? 1.f : 0.f) - (held("brake") ? 1.f : 0.f);
  c.throttle = std::clamp(keys + throttleTrigger_ - brakeTrigger_, -1.f, 1.f);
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
  if (auto* v = VehicleController::current.get()) v->controls = controls();
}

bool PlayerInput::takeFullscreen() {
  return std::exchange(fullscreen_, false);
}

}  // namespace rk::window
