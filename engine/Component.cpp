/*
 * Carries a component's enabled state and destruction through to the engine, and gives behaviours
 * their timed steps and routines. Enabling or disabling updates the flag that hook passes test,
 * then runs onShow or onHide and queues the start. Steps are looked up by name in the type's
 * description and handed to the scheduler, while routines go to the runner. Both belong to the
 * engine, which is reached through the owning object.
 */
#include "platform/Component.h"

#include <fmt/format.h>

#include "engine/ObjectPool.h"
#include "engine/RoutineRunner.h"
#include "engine/StepScheduler.h"
#include "platform/Engine.h"

namespace rk {

Transform& Component::transform() const {
  return object_->transform();
}
Engine& Component::engine() const {
  return object_->engine();
}

void* Component::operator new(std::size_t bytes) {
  return pool::allocate(bytes);
}
void Component::operator delete(void* p, std::size_t bytes) noexcept {
  pool::release(p, bytes);
}

// The id is listed rather than the pointer, which would dangle by the time takeChanges hands the
// list over.
Component::~Component() {
  if (object_ && object_->watched_ && object_->engine_.keepChanges_)
    object_->engine_.destroyedComponents_.push_back(id());
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_ && object_->watched_) object_->engine_.objectChanged(*object_);
  // Refreshed before enabledChanged, so the hook flag is already right when onShow or onHide runs.
  if (Behaviour* b = asBehaviour(); b && object_) b->refreshHooks();
  enabledChanged();
}

// A hook pass reads the behaviour's first line and the hooked type's own fields just after it.
static_assert(sizeof(void*) != 8 || sizeof(Behaviour) <= 48, "a behaviour outgrew 48 bytes");

Behaviour::~Behaviour() {
  // Leaves null in the hook lists instead of erasing, so a pass walking them by index keeps its
  // place; compactHookLists closes the gaps at the end of the frame.
  if (object_) object_->engine_.unlistBehaviour(*this);
}

void Behaviour::refreshHooks() {
  const SceneObject& o = object();
  // A cached answer, so a hook pass tests one flag; it goes stale unless this runs again after a
  // change to any of the four conditions.
  hooksRun_ = started_ && enabled() && o.activeInHierarchy() && !o.destroyRequested();
}

bool Behaviour::isActiveAndEnabled() const {
  const SceneObject& o = object();
  return enabled() && o.activeInHierarchy() && !o.destroyRequested();
}

void Behaviour::enabledChanged() {
  // Before creation or while a scene is built, Engine::objectActivated is left to call onShow,
  // after onCreate.
  if (!created_ || object().engine().isBuildingScene()) return;
  if (enabled() && object().activeInHierarchy() && !shown_) {
    // Set before the hook, so that toggling enabled inside onShow still pairs each onShow with one
    // onHide.
    shown_ = true;
    onShow();
    engine().queueStart(*this);
  } else if (!enabled() && shown_) {
    shown_ = false;
    onHide();
  }
}

static const StepInfo* lookupStep(const Behaviour& b, std::string_view step) {
  const StepInfo* info = b.type().findStep(step);
  if (!info)
    b.engine().log().error(
        fmt::format("{} on '{}' has no step named \"{}\"; declare it in its "
                    "RK_DESCRIBE block",
                    b.type().name, b.object().path(), step));
  return info;
}

void Behaviour::invoke(std::string_view step, double delay) {
  if (object().destroyRequested()) return;
  // Due in game time: a delay of 2 asked for at 10 falls due at 12, later in real time if the time
  // scale is below 1.
  if (const StepInfo* info = lookupStep(*this, step))
    engine().steps().schedule(*this, *info, engine().time().gameTime() + delay, 0);
}

void Behaviour::invokeRepeating(std::string_view step, double delay, double interval) {
  if (object().destroyRequested()) return;
  if (interval <= 0) {
    engine().log().error(
        fmt::format("{} on '{}': step \"{}\" cannot repeat every {} s; the "
                    "interval must be above 0",
                    type().name, object().path(), step, interval));
    return;
  }
  if (const StepInfo* info = lookupStep(*this, step))
    engine().steps().schedule(*this, *info, engine().time().gameTime() + delay, interval);
}

void Behaviour::cancelInvoke() {
  ++stepEpoch_;
}
void Behaviour::cancelInvoke(std::string_view step) {
  engine().steps().cancel(*this, step);
}
bool Behaviour::isInvoking(std::string_view step) const {
  return object().engine().steps().has(*this, step);
}

bool Behaviour::call(std::string_view step, std::optional<int> arg) {
  const StepInfo* info = lookupStep(*this, step);
  if (!info) return false;
  // Runs at once, without the scheduler; a step cannot tell a missing argument from an explicit 0.
  info->call(*this, arg.value_or(0));
  return true;
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
  // Only the object is tested: a disabled behaviour on a shown object may still start a routine.
  if (!object().activeInHierarchy() || object().destroyRequested()) {
    engine().log().warning(fmt::format("{} on '{}' started a routine while hidden; it does not run",
                                       type().name, object().path()));
    return {};
  }
  return engine().routines().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) {
  if (handle) engine().routines().stop(handle);
}
void Behaviour::stopAllRoutines() {
  engine().routines().stopAll(*this);
}

}  // namespace rk
