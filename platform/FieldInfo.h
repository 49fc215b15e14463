#pragma once
// The fields a component type declares for scene files: name, kind and how to read and write the
// member. Values travel as a list of scalars (one for a plain field, none or one for an optional
// one, any number for an array), so the loader, writer and validator need no per-type code.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace rk {

class Component;
class SceneObject;
struct Material;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Rgba,
  Enum,
  ObjectRef,
  ComponentRef,
  MaterialRef
};

// What a String field names in the asset catalog (None: plain text).
enum class AssetKind {
  None,
  Materials,
  Textures,
  Sprites,
  AudioClips,
  AnimatorStates,
  Fonts,
  Meshes
};

using FieldScalar = std::variant<bool, std::int64_t, double, std::string, Vec2, Vec3, Color,
                                 ObjectId, std::shared_ptr<Material>>;
using FieldValues = std::vector<FieldScalar>;

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Bool;
  bool array = false;
  bool optional = false;                    // may be left out or null (std::optional)
  AssetKind asset = AssetKind::None;        // for String fields that name an asset
  std::vector<std::string> enumNames;       // Enum: by value, 0 first
  const std::type_info* refType = nullptr;  // Component: the type referred to
  // Int and Float fields (each element of an array): the values that make sense, bounds included.
  std::optional<double> atLeast, atMost;
  std::function<bool(const Component&)> accepts;  // Component: whether a component fits

  std::function<FieldValues(const Component&)> get;
  std::function<void(Component&, const FieldValues&)> set;
};

// How each supported member type maps onto a field; a member type without a mapping does not
// compile as a field.
template <class M, class = void>
struct ScalarTraits;

template <>
struct ScalarTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static FieldScalar to(bool v) { return v; }
  static bool from(const FieldScalar& s) { return std::get<bool>(s); }
};
template <>
struct ScalarTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static FieldScalar to(int v) { return std::int64_t{v}; }
  static int from(const FieldScalar& s) { return static_cast<int>(std::get<std::int64_t>(s)); }
};
template <class F>
struct ScalarTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr FieldKind kind = FieldKind::Float;
  static FieldScalar to(F v) { return static_cast<double>(v); }
  static F from(const FieldScalar& s) { return static_cast<F>(std::get<double>(s)); }
};
template <>
struct ScalarTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static FieldScalar to(const std::string& v) { return v; }
  static std::string from(const FieldScalar& s) { return std::get<std::string>(s); }
};
template <class V>
struct PlainScalarTraits {
  static FieldScalar to(const V& v) { return v; }
  static V from(const FieldScalar& s) { return std::get<V>(s); }
};
template <>
struct ScalarTraits<Vec2> : PlainScalarTraits<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vector2;
};
template <>
struct ScalarTraits<Vec3> : PlainScalarTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vector3;
};
template <>
struct ScalarTraits<Color> : PlainScalarTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Rgba;
};
template <>
struct ScalarTraits<std::shared_ptr<Material>> : PlainScalarTraits<std::shared_ptr<Material>> {
  static constexpr FieldKind kind = FieldKind::MaterialRef;
};
template <class E>
struct ScalarTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static FieldScalar to(E v) { return static_cast<std::int64_t>(v); }
  static E from(const FieldScalar& s) { return static_cast<E>(std::get<std::int64_t>(s)); }
};
template <class T>
struct ScalarTraits<Ref<T>> {
  static constexpr FieldKind kind =
      std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  static FieldScalar to(const Ref<T>& v) { return v.id(); }
  static Ref<T> from(const FieldScalar& s) {
    return Ref<T>(dynamic_cast<T*>(Object::resolve(std::get<ObjectId>(s))));
  }
};

template <class M>
struct FieldTraits {
  using S = ScalarTraits<M>;
  static FieldInfo describe() {
    FieldInfo f;
    f.kind = S::kind;
    if constexpr (S::kind == FieldKind::ComponentRef) {
      using Target = std::remove_cvref_t<decltype(*std::declval<M>())>;
      f.refType = &typeid(Target);
      f.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
    }
    if constexpr (S::kind == FieldKind::MaterialRef) f.asset = AssetKind::Materials;
    return f;
  }
  static FieldValues read(const M& v) { return {S::to(v)}; }
  static void write(M& v, const FieldValues& in) {
    if (!in.empty()) v = S::from(in.front());
  }
};

template <class M>
struct FieldTraits<std::optional<M>> {
  static FieldInfo describe() {
    FieldInfo f = FieldTraits<M>::describe();
    f.optional = true;
    return f;
  }
  static FieldValues read(const std::optional<M>& v) {
    return v ? FieldValues{ScalarTraits<M>::to(*v)} : FieldValues{};
  }
  static void write(std::optional<M>& v, const FieldValues& in) {
    if (in.empty())
      v.reset();
    else
      v = ScalarTraits<M>::from(in.front());
  }
};

template <class M>
struct FieldTraits<std::vector<M>> {
  static FieldInfo describe() {
    FieldInfo f = FieldTraits<M>::describe();
    f.array = true;
    return f;
  }
  static FieldValues read(const std::vector<M>& v) {
    FieldValues out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(ScalarTraits<M>::to(e));
    return out;
  }
  static void write(std::vector<M>& v, const FieldValues& in) {
    v.clear();
    v.reserve(in.size());
    for (const auto& s : in) v.push_back(ScalarTraits<M>::from(s));
  }
};

}  // namespace rk
