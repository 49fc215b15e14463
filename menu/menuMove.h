#pragma once
// A forward move of a menu button: hides the menu's panels (unless told not to), then hides and
// shows the objects it names. The button's other steps (the menu's handlers) sit beside it on the
// same control, so one tap both chooses and moves on.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class menuMove : public rk::Behaviour {
  RK_COMPONENT(menuMove)
 public:
  bool hideMenuPanels = true;  // every move between panels hides the twelve panels first
  std::vector<rk::Ref<rk::SceneObject>> hide;
  std::vector<rk::Ref<rk::SceneObject>> show;

  void go();
};

}  // namespace rickshaw
