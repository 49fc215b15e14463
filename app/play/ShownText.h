#pragma once
// What a spectator reads off a scene object: whether it is shown, and the label on it.

#include <string>

#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace rickshaw::play {

inline bool isShown(const rk::Ref<rk::SceneObject>& o) {
  return o && o->activeInHierarchy();
}

// The label text on an object or under it; empty when it has none.
inline std::string labelOf(const rk::Ref<rk::SceneObject>& o) {
  auto text = o ? o->getComponentInChildren<rk::Text>() : rk::Ref<rk::Text>();
  return text ? text->text : std::string();
}

}  // namespace rickshaw::play
