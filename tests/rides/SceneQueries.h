#pragma once
// Looking through a loaded driving scene: the components under an object, and its solid static
// boxes as world-space volumes.

#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"

namespace rktest {

template <class T>
std::vector<T*> componentsUnder(rk::SceneObject& root) {
  std::vector<T*> out;
  std::vector<rk::SceneObject*> stack{&root};
  while (!stack.empty()) {
    rk::SceneObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.push_back(it->get());
  }
  return out;
}

// A box in world space, with its inverse pose taken once.
struct Box {
  rk::Mat4 toLocal;
  rk::Vec3 center, half;
  const rk::SceneObject* owner;
  explicit Box(const rk::BoxCollider& b)
      : toLocal(b.transform().worldToLocal()),
        center(b.center),
        half(b.size * 0.5f),
        owner(&b.object()) {}
  // The unit box of an object's own transform (a road drawn as a scaled box).
  explicit Box(const rk::SceneObject& o)
      : toLocal(o.transform().worldToLocal()), center(0), half(0.5f), owner(&o) {}
  bool contains(rk::Vec3 p, float margin = 0) const {
    const rk::Vec3 d = glm::abs(rk::Vec3(toLocal * rk::Vec4(p, 1)) - center);
    return d.x <= half.x + margin && d.y <= half.y + margin && d.z <= half.z + margin;
  }
  // Seen from above: its height does not count.
  bool containsFlat(rk::Vec3 p, float margin = 0) const {
    const rk::Vec3 d = glm::abs(rk::Vec3(toLocal * rk::Vec4(p, 1)) - center);
    return d.x <= half.x + margin && d.z <= half.z + margin;
  }
};

// Solid static boxes: buildings, pavements, pump islands, walls, railings; not the ground.
inline std::vector<Box> solids(rk::Engine& engine) {
  std::vector<Box> out;
  for (const auto& root : engine.roots())
    for (auto* box : componentsUnder<rk::BoxCollider>(*root))
      if (!box->isTrigger && !box->object().getComponentInParent<rk::Rigidbody>() &&
          box->object().name() != "ground")
        out.emplace_back(*box);
  return out;
}

}  // namespace rktest
