#pragma once
// Handles to scene objects and components. A Ref holds a slot index and a generation; once the
// object it names is destroyed the slot's generation moves on and every Ref to it reads absent.
// The slot table is process-wide, so a class-wide slot that outlives its scene (a controller's
// `instance`) simply reads absent in the next one.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace rk {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

// Base of everything a Ref can name. Not copyable: identity is the slot.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  static Object* resolve(ObjectId id);

 private:
  ObjectId id_;
};

namespace detail {
[[noreturn]] void absentRefUsed(const std::type_info& type);

// The slot table as every Ref read sees it. Both are constant-initialised (no start-up order to
// get wrong) and kept current by Object's constructor as the table grows. A slot's generation is
// never 0, so a default ObjectId names nothing.
struct RefSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
inline const RefSlot* refSlots = nullptr;
inline std::uint32_t refSlotCount = 0;
}  // namespace detail

// Inline: it is behind every Ref read.
inline Object* Object::resolve(ObjectId id) {
  if (id.index >= detail::refSlotCount) return nullptr;
  const detail::RefSlot& slot = detail::refSlots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? p->id() : ObjectId{}) {}
  Ref(T& p) : id_(p.id()) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

  // The object, or nullptr once it has been destroyed.
  T* get() const { return static_cast<T*>(Object::resolve(id_)); }
  explicit operator bool() const { return get() != nullptr; }
  // Using an absent Ref is a scene set-up error or a programmer's mistake: it stops the game
  // with the type's name rather than touching freed memory.
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }

  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) detail::absentRefUsed(typeid(T));
    return p;
  }
  ObjectId id_;
};

}  // namespace rk
