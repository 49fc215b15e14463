#pragma once
// What the engine knows about each component type: its name, how to add one to an object, and the
// named steps that timed calls and buttons reach ("showUI", "selectLevel" with a level index).
// Each type declares this once, next to the class, with one line per step and per field that a
// scene file may set:
//
//   class notificationView : public rk::Behaviour {
//     RK_COMPONENT(notificationView)
//    public:
//     float speed = 2;
//     rk::Ref<rk::Text> label;
//     std::vector<std::string> clips;
//     void showUI();
//   };
//
//   RK_DESCRIBE(notificationView, t) {
//     t.step("showUI", &notificationView::showUI);
//     t.field("speed", &notificationView::speed);
//     t.field("label", &notificationView::label);
//     t.field("clips", &notificationView::clips, rk::AssetKind::AudioClips);
//   }
//
// A field's default is the member's own initial value. The scene loader binds fields from these
// declarations and the validator checks scene files against them; see platform/FieldInfo.h.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/FieldInfo.h"

namespace rk {

class Component;
class SceneObject;
class Behaviour;

// The per-frame hooks a behaviour type overrides, as bits; the engine lists a behaviour only for
// the hooks it has, so a frame costs nothing for behaviours without one.
enum FrameHookBit : unsigned { kHookPhysicsStep = 1, kHookFrame = 2, kHookRedraw = 4 };
constexpr unsigned kAllFrameHooks = kHookPhysicsStep | kHookFrame | kHookRedraw;

namespace detail {
template <class PhysicsStep, class Frame, class Redraw>
constexpr unsigned frameHookBits() {
  using Base = void (Behaviour::*)();
  return (std::is_same_v<PhysicsStep, Base> ? 0u : kHookPhysicsStep) |
         (std::is_same_v<Frame, Base> ? 0u : kHookFrame) |
         (std::is_same_v<Redraw, Base> ? 0u : kHookRedraw);
}
}  // namespace detail

// Runs the physics step of a run of behaviours of one type, all listed for it in a row (none
// null), in their order, skipping those whose hooks do not run (Behaviour::hooksRun).
using PhysicsStepRun = void (*)(Behaviour* const* run, std::size_t count);

struct StepInfo {
  std::string name;
  bool takesInt = false;  // a button may pass a whole number (the level lists pass the index)
  std::function<void(Component&, int)> call;
};

class TypeInfo {
 public:
  std::string name;
  std::function<Component&(SceneObject&)> addTo;
  std::vector<StepInfo> steps;
  unsigned frameHooks = kAllFrameHooks;  // FrameHookBit
  // Set by a type with many small physics steps: one call for a run of its behaviours where each
  // would cost a virtual call. Each must do exactly what its onPhysicsStep does.
  PhysicsStepRun physicsStepRun = nullptr;

  std::vector<FieldInfo> fields;
  // A fresh, unattached instance: the source of every field's default value.
  std::function<std::unique_ptr<Component>()> makeDefault;

  const StepInfo* findStep(std::string_view stepName) const;
  const FieldInfo* findField(std::string_view fieldName) const;
};

// Common ranges: a wait or duration in seconds (a day at most: longer is a typo), a fill amount
// or volume, a speed in km/h.
inline constexpr double kLongestSeconds = 86400;
inline constexpr double kFastestKmh = 300;

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeBuilder& step(std::string name, void (T::*fn)()) {
    info_.steps.push_back(
        {std::move(name), false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& step(std::string name, void (T::*fn)(int)) {
    info_.steps.push_back(
        {std::move(name), true, [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); }});
    return *this;
  }
  // A member that scene files set. `asset` says which catalog entry a name (or a list of names)
  // refers to; enums need the names of their values, lowest value first.
  template <class C, class M>
  requires std::is_base_of_v<C, T> TypeBuilder& field(std::string name, M C::*member,
                                                      AssetKind asset = AssetKind::None) {
    static_assert(!std::is_enum_v<M>, "give an enum field the names of its values");
    addField<C, M>(std::move(name), member, asset, {});
    return *this;
  }
  template <class C, class E>
  requires std::is_base_of_v<C, T> && std::is_enum_v<E> TypeBuilder& field(
      std::string name, E C::*member, std::vector<std::string> valueNames) {
    addField<C, E>(std::move(name), member, AssetKind::None, std::move(valueNames));
    return *this;
  }
  // The field declared last (a number, or a list of them) takes values from `low` to `high` only:
  // a scene file that gives one outside is an error. t.field("seconds", &T::seconds).range(0, 60)
  TypeBuilder& range(double low, double high) {
    info_.fields.back().atLeast = low;
    info_.fields.back().atMost = high;
    return *this;
  }
  TypeBuilder& atLeast(double low) {
    info_.fields.back().atLeast = low;
    return *this;
  }
  // The run must add and destroy no behaviour (the engine hands it its list in place).
  TypeBuilder& physicsStepsTogether(PhysicsStepRun run) {
    info_.physicsStepRun = run;
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  template <class C, class M>
  void addField(std::string name, M C::*member, AssetKind asset, std::vector<std::string> names) {
    using Traits = FieldTraits<M>;
    FieldInfo f = Traits::describe();
    f.name = std::move(name);
    if (asset != AssetKind::None) f.asset = asset;
    if (!names.empty()) f.enumNames = std::move(names);
    f.get = [member](const Component& c) { return Traits::read(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const FieldValues& v) {
      Traits::write(static_cast<T&>(c).*member, v);
    };
    info_.fields.push_back(std::move(f));
  }

  TypeInfo& info_;
};

// Every type declared with RK_DESCRIBE, by name; the scene loader and validator look here.
class TypeRegistry {
 public:
  static TypeRegistry& global();
  void add(const TypeInfo& info);
  const TypeInfo* find(std::string_view name) const;
  const std::vector<const TypeInfo*>& all() const { return types_; }

 private:
  std::vector<const TypeInfo*> types_;
};

struct TypeRegistrar {
  explicit TypeRegistrar(const TypeInfo& (*get)()) { TypeRegistry::global().add(get()); }
};

template <class T>
TypeInfo makeTypeInfo(const char* name, void (*describe)(TypeBuilder<T>&), unsigned frameHooks) {
  TypeInfo info;
  info.name = name;
  info.frameHooks = frameHooks;
  // Generic so that SceneObject need only be complete where the type is described.
  info.addTo = [](auto& o) -> Component& { return o.template addComponent<T>(); };
  info.makeDefault = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  TypeBuilder<T> builder(info);
  describe(builder);
  return info;
}

}  // namespace rk

#define RK_COMPONENT(Cls)                       \
 public:                                        \
  static const ::rk::TypeInfo& staticType();    \
  const ::rk::TypeInfo& type() const override { \
    return Cls::staticType();                   \
  }                                             \
                                                \
 private:

// Which hooks Cls overrides; spelled out inside Cls's own member so that private overrides count.
#define RK_FRAME_HOOKS_OF(Cls)                                                               \
  []<class C>(C*) -> unsigned {                                                              \
    if constexpr (std::is_base_of_v<::rk::Behaviour, C>)                                     \
      return ::rk::detail::frameHookBits<decltype(&C::onPhysicsStep), decltype(&C::onFrame), \
                                         decltype(&C::onRedraw)>();                          \
    else                                                                                     \
      return 0u;                                                                             \
  }(static_cast<Cls*>(nullptr))

// Defines Cls::staticType() and registers the type; the block that follows declares its steps.
#define RK_DESCRIBE(Cls, builder)                                                 \
  static void rkDescribe_##Cls(::rk::TypeBuilder<Cls>& builder);                  \
  const ::rk::TypeInfo& Cls::staticType() {                                       \
    static const ::rk::TypeInfo info =                                            \
        ::rk::makeTypeInfo<Cls>(#Cls, &rkDescribe_##Cls, RK_FRAME_HOOKS_OF(Cls)); \
    return info;                                                                  \
  }                                                                               \
  static const ::rk::TypeRegistrar rkRegistrar_##Cls(&Cls::staticType);           \
  static void rkDescribe_##Cls([[maybe_unused]] ::rk::TypeBuilder<Cls>& builder)
