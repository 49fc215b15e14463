/*
 * Keeps the tree of scene objects. A parent owns its children and components, while an object
 * without a parent is held by the engine and changes hands through releaseRoot and adoptRoot.
 * Whether an object is active in the hierarchy is a cached flag: a switch or a move recomputes it
 * down the subtree and collects the objects that flipped, and only then is the engine told about
 * them, one by one. Object memory comes from the pool.
 */
#include "platform/SceneObject.h"

#include <fmt/format.h>

#include "engine/ObjectPool.h"
#include "platform/Engine.h"

namespace rk {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), serial_(engine.nextSerial()) {}

void* detail::sceneMemory(std::size_t bytes) {
  return pool::allocate(bytes);
}
void detail::freeSceneMemory(void* p, std::size_t bytes) noexcept {
  pool::release(p, bytes);
}

void* SceneObject::operator new(std::size_t bytes) {
  return pool::allocateEndingOnLine(bytes);
}
void SceneObject::operator delete(void* p, std::size_t bytes) noexcept {
  pool::release(p, bytes);
}

SceneObject::~SceneObject() {
  // Children first, then components, so nothing sees a half-destroyed parent.
  children_.clear();
  components_.clear();
  // An equal round means the engine's list for this round still points at this object. Its slot is
  // nulled, not erased, so the slots remembered by other objects stay right, and changeGaps_
  // records that the list now has holes.
  if (changeRound_ == engine_.changeRound_) {
    engine_.changedObjects_[changeSlot_] = nullptr;
    engine_.changeGaps_ = true;
  }
}

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // The old tag is kept because the engine is told only once tag_ holds the new one.
  std::string old = std::exchange(tag_, std::move(tag));
  engine_.tagChanged(*this, old);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed) {
  const bool now = parentActive && activeSelf_;
  // A child's flag depends on this one and its own activeSelf_, so when this one stays the same
  // nothing below can change and the descent ends.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (watched_) engine_.objectChanged(*this);
  if (behaviours_)
    for (auto& c : components_)
      if (Behaviour* b = c->asBehaviour()) b->refreshHooks();
  changed.push_back(this);
  for (auto& c : children_) c->refreshActiveInHierarchy(now, changed);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  std::vector<SceneObject*> changed;
  // A root counts as having an active parent. Switching on an object under an inactive parent
  // gives false && true, so its flag stays false, the list stays empty and no hook runs.
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, changed);
  notifyActivation(changed, active);
}

void SceneObject::notifyActivation(const std::vector<SceneObject*>& changed, bool active) {
  if (engine_.isBuildingScene()) return;  // the scene's hooks run once it is built
  // Flags are settled for the whole subtree before any hook runs; a hook that flips an object
  // back is respected because each object is tested again as its turn comes.
  for (SceneObject* o : changed) {
    if (o->activeInHierarchy_ != active) continue;
    if (active)
      engine_.objectActivated(*o);
    else
      engine_.objectDeactivated(*o);
  }
}

Ref<SceneObject> SceneObject::child(std::size_t index) const {
  return index < children_.size() ? Ref<SceneObject>(children_[index].get()) : Ref<SceneObject>();
}

// Walks down one name per step, so "a/b" is the child b of the child a; among equal names the
// first child wins. An empty path gives this object, and "a/" gives the same as "a".
Ref<SceneObject> SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return {};
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return Ref<SceneObject>(const_cast<SceneObject*>(at));
}

Ref<SceneObject> SceneObject::root() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return Ref<SceneObject>(const_cast<SceneObject*>(o));
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so moving an object under itself is refused too. A
  // loop would leave the subtree owning itself.
  for (const SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      engine_.log().error(fmt::format("'{}' cannot be moved under its own descendant '{}'", path(),
                                      parent->path()));
      return;
    }
  }
  // Read while the transform still has its old parent, to be put back after the move.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();

  // Holds the object between its two owners; erasing its entry without moving the pointer out
  // first would destroy the object in the middle of this call.
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        siblings.erase(it);
        break;
      }
  } else {
    self = engine_.releaseRoot(*this);
  }
  parent_ = parent;
  transform_.setParent(parent ? &parent->transform_ : nullptr);
  if (watched_ && parent) engine_.watchChanges(*parent);  // the new ancestors' moves count too
  if (parent)
    parent->children_.push_back(std::move(self));
  else
    engine_.adoptRoot(std::move(self));

  if (keepWorldPose) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
  }
  transform_.changed();

  const bool before = activeInHierarchy_;
  std::vector<SceneObject*> changed;
  refreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true, changed);
  // If this object's own flag did not flip, the refresh stopped at once and there is nobody to
  // notify.
  if (activeInHierarchy_ != before) notifyActivation(changed, activeInHierarchy_);
}

void SceneObject::reserve(std::size_t children, std::size_t components) {
  children_.reserve(children);
  components_.reserve(components);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  engine_.componentAttached(c);
  if (auto* b = c.asBehaviour()) {
    // The count lets refreshActiveInHierarchy skip the component loop on objects without
    // behaviours.
    ++behaviours_;
    engine_.registerBehaviour(*b);
    if (activeInHierarchy_ && !engine_.isBuildingScene()) engine_.objectActivated(*this);
  }
}

}  // namespace rk
