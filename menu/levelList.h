#pragma once
// What the four level lists of the menu share: each time a list is shown it scrolls its content so
// that the highest open level is in view and makes every button but the first non-interactable;
// each frame it opens the buttons up to the stored counter of its career. The members differ in
// the stored key and in whether they scroll.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class levelList : public rk::Behaviour {
 public:
  // The level buttons, index 0 first; child 0 is the locked look, child 1 the open look.
  std::vector<rk::Ref<rk::SceneObject>> levels;

  void onShow() override;
  void onFrame() override;

  // The scroll offset along x for a stored counter above 3 (the buttons are not evenly spaced).
  static float contentOffset(int unlocked);

 protected:
  levelList(const char* storedKey, rk::Ref<rk::SceneObject>* contents)
      : key_(storedKey), contents_(contents) {}

 private:
  const char* key_;
  rk::Ref<rk::SceneObject>* contents_;  // the member's scrolling content; null when it has none
};

// The city career's list ("levels").
class levelSelection : public levelList {
  RK_COMPONENT(levelSelection)
 public:
  rk::Ref<rk::SceneObject> contents;
  levelSelection();
};

// The highway career's list ("highwaylevels").
class highwayLevelSelection : public levelList {
  RK_COMPONENT(highwayLevelSelection)
 public:
  rk::Ref<rk::SceneObject> contents;
  highwayLevelSelection();
};

// The offroad career's list ("offroadLevels"); it does not scroll.
class offroadLevelSelection : public levelList {
  RK_COMPONENT(offroadLevelSelection)
 public:
  offroadLevelSelection();
};

// The races' list ("multiPlayerLevels"); it does not scroll.
class multiPlayerLevelSelection : public levelList {
  RK_COMPONENT(multiPlayerLevelSelection)
 public:
  multiPlayerLevelSelection();
};

}  // namespace rickshaw
