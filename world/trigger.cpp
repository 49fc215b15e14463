#include "world/trigger.h"

#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/SceneObject.h"
#include "world/wheelrotate.h"

namespace rickshaw {

bool trigger::stopPlz = false;

RK_DESCRIBE(trigger, t) {
  t.step("hideCollider", &trigger::hideCollider);
}

namespace {
// Held traffic waits this long, in real time, after what held it has gone.
constexpr float kHoldMin = 3, kHoldMax = 5;

void pauseMover(rk::SceneObject& o) {
  if (auto mover = o.getComponent<rk::PathMover>()) mover->pause();
}
void resumeMover(rk::SceneObject& o) {
  if (auto mover = o.getComponent<rk::PathMover>()) mover->resume();
}
void playClip(rk::SceneObject& o, const char* clip) {
  if (auto clips = o.getComponent<rk::ClipAnimation>()) clips->play(clip);
}
}  // namespace

// The vehicle may also carry a solid body box: the volume is its trigger box.
rk::Ref<rk::BoxCollider> trigger::volume() const {
  for (auto& box : object().getComponents<rk::BoxCollider>())
    if (box->isTrigger) return box;
  return {};
}

float trigger::holdSeconds() {
  return engine().random().range(kHoldMin, kHoldMax);
}

void trigger::spinWheels(rk::SceneObject& vehicle, bool on) {
  for (auto& wheel : vehicle.getComponentsInChildren<wheelrotate>()) wheel->setEnabled(on);
}

void trigger::onTriggerEnter(rk::Collider& other) {
  rk::SceneObject& body = other.object();
  if (body.compareTag("Player")) {
    stopPlz = true;
    pauseMover(object());
    spinWheels(object(), false);
  }
  if (body.compareTag("stoptrafic")) {
    pauseMover(body);
    if (!stopPlz) invoke("hideCollider", 1);
    spinWheels(body, false);
  }
  if (body.compareTag("People")) {
    pauseMover(body);
    playClip(body, "idle");
  }
}

void trigger::onTriggerExit(rk::Collider& other) {
  rk::SceneObject& body = other.object();
  if (body.compareTag("stoptrafic")) startRoutine(startMoving(rk::Ref<rk::Collider>(&other)));
  if (body.compareTag("People")) {
    resumeMover(body);
    playClip(body, "walk");
  }
  if (body.compareTag("Player")) startRoutine(startMoving2());
}

// A pedestrian run into by the vehicle stays where it was hit for the rest of the scene.
void trigger::onCollisionEnter(const rk::Collision& collision) {
  if (!collision.other || !collision.other->object().compareTag("People")) return;
  auto root = collision.other->object().root();
  if (auto clips = root->getComponent<rk::ClipAnimation>()) clips->setEnabled(false);
  if (auto mover = root->getComponent<rk::PathMover>()) mover->switchOff();
}

void trigger::hideCollider() {
  if (auto box = volume()) box->setEnabled(false);
  // A volume that is itself a held vehicle restarts its own mover and wheels later.
  if (object().compareTag("stoptrafic")) {
    if (auto own = object().getComponent<rk::Collider>()) startRoutine(startMoving(own));
  }
}

rk::Routine trigger::startMoving(rk::Ref<rk::Collider> col) {
  co_await rk::waitRealSeconds(holdSeconds());
  if (auto box = volume()) box->setEnabled(true);
  if (!col) co_return;
  resumeMover(col->object());
  spinWheels(col->object(), true);
}

rk::Routine trigger::startMoving2() {
  co_await rk::waitRealSeconds(holdSeconds());
  stopPlz = false;
  if (auto box = volume()) box->setEnabled(true);
  resumeMover(object());
  spinWheels(object(), true);
}

}  // namespace rickshaw
