#pragma once
// What the engine knows about each component type: its name, how to add one to an object, and the
// named steps that timed calls and buttons reach ("showUI", "selectLevel" with a level index).
// Each type declares this once, next to the class:
//
//   class notificationView : public rk::Behaviour {
//     RK_COMPONENT(notificationView)
//    public:
//     void showUI();
//   };
//
//   RK_DESCRIBE(notificationView, t) { t.step("showUI", &notificationView::showUI); }

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class Component;
class SceneObject;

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

  const StepInfo* findStep(std::string_view stepName) const;

  // Extension point for the scene-file layer: field declarations live beside the steps.
  std::vector<std::function<void()>> extensions;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeBuilder& step(std::string name, void (T::*fn)()) {
    info_.steps.push_back({std::move(name), false,
                           [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& step(std::string name, void (T::*fn)(int)) {
    info_.steps.push_back({std::move(name), true,
                           [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); }});
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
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
TypeInfo makeTypeInfo(const char* name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = name;
  // Generic so that SceneObject need only be complete where the type is described.
  info.addTo = [](auto& o) -> Component& { return o.template addComponent<T>(); };
  TypeBuilder<T> builder(info);
  describe(builder);
  return info;
}

}  // namespace rk

#define RK_COMPONENT(Cls)                                                      \
 public:                                                                       \
  static const ::rk::TypeInfo& staticType();                                   \
  const ::rk::TypeInfo& type() const override { return Cls::staticType(); }  \
                                                                               \
 private:

// Defines Cls::staticType() and registers the type; the block that follows declares its steps.
#define RK_DESCRIBE(Cls, builder)                                                      \
  static void rkDescribe_##Cls(::rk::TypeBuilder<Cls>& builder);                      \
  const ::rk::TypeInfo& Cls::staticType() {                                           \
    static const ::rk::TypeInfo info = ::rk::makeTypeInfo<Cls>(#Cls, &rkDescribe_##Cls); \
    return info;                                                                       \
  }                                                                                    \
  static const ::rk::TypeRegistrar rkRegistrar_##Cls(&Cls::staticType);               \
  static void rkDescribe_##Cls([[maybe_unused]] ::rk::TypeBuilder<Cls>& builder)
