#include "world/civiliansStopScript.h"

#include <type_traits>

#include "platform/Animation.h"
#include "platform/Navigation.h"
#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(civiliansStopScript, t) {
  t.step("moveAgain", &civiliansStopScript::moveAgain);
}

namespace {

// What getComponentInParent finds, for a type no class derives from: its own type record names
// it, without a dynamic_cast per component (the volume asks every step something stays in it).
template <class T>
requires std::is_final_v<T> rk::Ref<T> inParent(const rk::SceneObject& from) {
  for (const rk::SceneObject* o = &from; o; o = o->parent().get())
    for (const auto& c : o->components())
      if (&c->type() == &T::staticType()) return rk::Ref<T>(static_cast<T*>(c.get()));
  return {};
}

}  // namespace

void civiliansStopScript::onTriggerStay(rk::Collider&) {
  inParent<rk::ClipAnimation>(object())->crossFade("idle", 0.3f);
  inParent<rk::PathMover>(object())->pause();
}

void civiliansStopScript::onTriggerExit(rk::Collider&) {
  invoke("moveAgain", 2);
}

void civiliansStopScript::moveAgain() {
  inParent<rk::PathMover>(object())->resume();
  inParent<rk::ClipAnimation>(object())->crossFade("walk", 0.2f);
}

}  // namespace rickshaw
