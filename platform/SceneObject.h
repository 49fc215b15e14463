#pragma once
// A scene object: name, one tag, a named layer, its own active flag, a parent, ordered children,
// a transform and components. It is shown when its own flag and every ancestor's are set.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace rk {

class Engine;
class SceneObject;

namespace detail {
// The pool of scene memory (engine/ObjectPool.h), for the lists an object keeps.
void* sceneMemory(std::size_t bytes);
void freeSceneMemory(void* p, std::size_t bytes) noexcept;

template <class T>
struct SceneAllocator {
  using value_type = T;
  SceneAllocator() = default;
  template <class U>
  SceneAllocator(const SceneAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(sceneMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { freeSceneMemory(p, n * sizeof(T)); }
  friend bool operator==(const SceneAllocator&, const SceneAllocator&) = default;
};
}  // namespace detail

// An object's children and components, in order; they lie in the pool beside the object.
using ChildList =
    std::vector<std::unique_ptr<SceneObject>, detail::SceneAllocator<std::unique_ptr<SceneObject>>>;
using ComponentList =
    std::vector<std::unique_ptr<Component>, detail::SceneAllocator<std::unique_ptr<Component>>>;

class SceneObject final : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;
  // From the pool of scene memory (engine/ObjectPool.h), where the components added to an object
  // next lie beside it.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* p, std::size_t bytes) noexcept;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  const std::string& layer() const { return layer_; }
  void setLayer(std::string layer) { layer_ = std::move(layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Show or hide. Hooks of the objects that change run before this returns.
  void setActive(bool active);

  Ref<SceneObject> parent() const { return Ref<SceneObject>(parent_); }
  // Moves this object under `parent` (nullptr: to the top of the scene), keeping its world pose
  // unless told otherwise. Refuses (logging why) to make an object its own ancestor.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  std::size_t childCount() const { return children_.size(); }
  // Child by index; absent when out of range.
  Ref<SceneObject> child(std::size_t index) const;
  // Child by name, or a path of names separated by '/'.
  Ref<SceneObject> find(std::string_view path) const;
  Ref<SceneObject> root() const;
  // Names from the top of the scene down to this object, joined by '/'.
  std::string path() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return engine_; }
  // Its changes are reported to the engine's watcher (see Engine::watchChanges).
  bool changesWatched() const { return watched_; }
  bool destroyRequested() const { return destroyRequested_; }
  std::uint64_t serial() const { return serial_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }

  template <class T>
  Ref<T> getComponent() const {
    for (const auto& c : components_)
      if (auto* t = as<T>(c.get())) return Ref<T>(t);
    return {};
  }
  template <class T>
  std::vector<Ref<T>> getComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
      if (auto* t = as<T>(c.get())) out.push_back(Ref<T>(t));
    return out;
  }
  // This object first, then its ancestors upward.
  template <class T>
  Ref<T> getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto r = o->getComponent<T>()) return r;
    return {};
  }
  // This object first, then its descendants in hierarchy order.
  template <class T>
  Ref<T> getComponentInChildren() const {
    if (auto r = getComponent<T>()) return r;
    for (const auto& child : children_)
      if (auto r = child->getComponentInChildren<T>()) return r;
    return {};
  }
  template <class T>
  std::vector<Ref<T>> getComponentsInChildren() const {
    std::vector<Ref<T>> out;
    collectInChildren<T>(out);
    return out;
  }

  const ComponentList& components() const { return components_; }
  // Room for this many children and components, for a builder that knows how many come.
  void reserve(std::size_t children, std::size_t components);
  const ChildList& children() const { return children_; }

 private:
  friend class Engine;
  friend class Component;
  friend class Behaviour;
  friend class Transform;

  // `c` as a T, or null. A type no class derives from is told by its own type record, without a
  // dynamic_cast (scripts ask for their object's components every step).
  template <class T>
  static T* as(Component* c) {
    if constexpr (std::is_final_v<T> && requires { T::staticType(); })
      return &c->type() == &T::staticType() ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  template <class T>
  void collectInChildren(std::vector<Ref<T>>& out) const {
    for (const auto& c : components_)
      if (auto* t = as<T>(c.get())) out.push_back(Ref<T>(t));
    for (const auto& child : children_) child->collectInChildren<T>(out);
  }
  void attach(std::unique_ptr<Component> component);
  void refreshActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed);
  void notifyActivation(const std::vector<SceneObject*>& changed, bool active);

  Engine& engine_;
  std::string name_;
  std::string tag_;
  std::string layer_ = "Default";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins a live scene
  bool destroyRequested_ = false;
  bool keepAcrossLoads_ = false;
  // How many of the components are behaviours: an object without any has no hooks to run and no
  // routines to stop, so showing, hiding and destroying it need not visit its components.
  std::uint32_t behaviours_ = 0;
  // Its changes are reported (Engine::watchChanges); where it waits in the engine's list of them,
  // while the engine's changeRound_ is the one it was listed in.
  bool watched_ = false;
  std::uint32_t changeSlot_ = 0;
  std::uint64_t changeRound_ = 0;
  std::uint64_t serial_ = 0;       // creation order, for "the first object with a tag"
  SceneObject* parent_ = nullptr;  // owns this object, so it always outlives it
  ChildList children_;
  ComponentList components_;
  Transform transform_{*this};
};

}  // namespace rk
