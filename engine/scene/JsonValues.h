#pragma once
// Reading plain values (numbers, vectors, colours) out of JSON with the designer-facing reason
// when a value does not fit. Each returns an empty string on success.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/JsonFile.h"
#include "platform/Math.h"

namespace rk::scene {

std::string readInt(const Json& v, std::int64_t& out);  // a whole number that fits 32 bits
std::string readFloat(const Json& v, double& out);      // a finite number that fits a float
std::string readVec2(const Json& v, Vec2& out);         // [x, y]
std::string readVec3(const Json& v, Vec3& out);         // [x, y, z]
std::string readColor(const Json& v, Color& out);  // [r, g, b(, a)] from 0 to 1, or "#rrggbb(aa)"

// A key of a JSON object that is not among `known`, if any.
const std::string* unknownKey(const Json& object, std::initializer_list<std::string_view> known);

}  // namespace rk::scene
