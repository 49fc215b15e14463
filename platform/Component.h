#pragma once
// Components are attached to scene objects. Behaviours are the components with game logic: an
// enabled flag and the engine hooks below.
//
// Hook rules (a hook of a hidden object or a disabled behaviour does not run; timed steps do):
// - onCreate: once, when the object is first shown (at scene load for objects shown then), whether
//   or not the behaviour is enabled.
// - onShow / onHide: each time the behaviour becomes enabled and shown in the hierarchy, and each
//   time it stops being so. onShow follows onCreate directly.
// - onStart: once, before the behaviour's first frame, at the next start point of the frame loop;
//   never in the middle of the step that showed the object.
// - onPhysicsStep: each fixed physics step of 0.02 s of game time; none while the time scale is 0.
// - onFrame: each frame. onRedraw: at each interface redraw, once per frame, after onFrame.
// - onTrigger* / onCollisionEnter: delivered after the physics step, to behaviours on both objects.
// - onDestroy: when the object (or the behaviour) is destroyed, at the end of the frame; only for
//   behaviours whose onCreate ran.

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/TypeInfo.h"

namespace rk {

class Engine;
class SceneObject;
class Transform;
class Collider;
struct Collision;

class Behaviour;

class Component : public Object {
 public:
  ~Component() override;
  virtual const TypeInfo& type() const = 0;
  // From the pool of scene memory (engine/ObjectPool.h), where a component lies beside its object
  // when added just after it.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* p, std::size_t bytes) noexcept;
  // An over-aligned type keeps the general heap's aligned forms.
  static void* operator new(std::size_t bytes, std::align_val_t align) {
    return ::operator new(bytes, align);
  }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

  // This component as a behaviour, or null (cheaper than a dynamic_cast on the engine's paths).
  Behaviour* asBehaviour();

 protected:
  Component() = default;
  // Called when the enabled flag changes.
  virtual void enabledChanged() {}

 private:
  friend class SceneObject;
  friend class Behaviour;
  SceneObject* object_ = nullptr;  // set by SceneObject::addComponent, which owns this
  bool enabled_ = true;
  bool isBehaviour_ = false;
};

class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }
  ~Behaviour() override;
  virtual void onCreate() {}
  virtual void onShow() {}
  virtual void onHide() {}
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onRedraw() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onDestroy() {}

  // Enabled, shown in the hierarchy and not being destroyed: its hooks run.
  bool isActiveAndEnabled() const;

  // Timed steps: one of this behaviour's own steps, by the name its type declares, after a delay
  // of game time, optionally again every `interval` seconds. They run while the object is hidden.
  void invoke(std::string_view step, double delay);
  void invokeRepeating(std::string_view step, double delay, double interval);
  void cancelInvoke();
  void cancelInvoke(std::string_view step);
  bool isInvoking(std::string_view step) const;

  // Calls a declared step now (buttons); `arg` goes to steps that take a whole number.
  // Returns false, with a logged error, when the type has no such step.
  bool call(std::string_view step, std::optional<int> arg = std::nullopt);

  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  std::uint32_t stepEpoch() const { return stepEpoch_; }
  // Started, enabled, shown and not being destroyed: what a frame hook pass checks.
  bool hooksRun() const { return hooksRun_; }

 protected:
  void enabledChanged() override;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Component;
  bool created_ = false;
  bool shown_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  // Started, enabled, shown in the hierarchy and not being destroyed: its frame hooks run. Kept
  // current as each of those changes, so that a pass over a hook list reads only this.
  bool hooksRun_ = false;
  void refreshHooks();
  // Bumped by cancelInvoke(): older timed steps are dropped. 32 bits keep the behaviour at 48
  // bytes; a stale step would only run again after 2^32 cancels while it waits.
  std::uint32_t stepEpoch_ = 0;
  // Where the engine lists this behaviour for each frame hook it has (see Engine::runHook). The
  // engine is the object's: every attached behaviour is listed there, a detached one nowhere.
  static constexpr std::uint32_t kUnlisted = UINT32_MAX;
  std::uint32_t hookSlots_[3] = {kUnlisted, kUnlisted, kUnlisted};
};

inline Behaviour* Component::asBehaviour() {
  return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace rk
