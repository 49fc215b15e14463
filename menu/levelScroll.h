#pragma once
// The arrows under a long level list. When the list is shown it scrolls itself to its highest open
// level, which can leave the first levels off the screen; each arrow moves the row of cards one
// page along, never past either end, so that every open level can be brought back to be chosen.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace rickshaw {

class levelScroll : public rk::Behaviour {
  RK_COMPONENT(levelScroll)
 public:
  rk::Ref<rk::UiRect> content;  // the row of level cards
  float page = 780;             // how far one tap moves the row, canvas units (three cards)
  float farthest = -1550;       // the row's position with its last cards in view

  void towardFirst();  // the left arrow
  void towardLast();   // the right arrow

 private:
  void moveBy(float dx);
};

}  // namespace rickshaw
