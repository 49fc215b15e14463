#pragma once
// Triangle meshes for the renderer, made without a graphics context: the catalog's primitive
// shapes (each about a unit across, centred on the origin, as a collider of size 1 would be) and
// its meshes of their own triangles.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Render.h"

namespace rk::render {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<unsigned> indices;  // three per triangle
};

// A primitive by name: "cube", "sphere", "cylinder" (along Y), "capsule" (along Y, 2 high, like
// a figure), "plane" (10 × 10 on XZ), "quad" (1 × 1 on XY), "ramp" (rising along +Z), and two
// made of them: "figure" (a person 1.7 m tall on the origin) and "rickshaw" (the painted body of
// an auto-rickshaw). An unknown name gives a cube.
MeshData primitiveMesh(const std::string& primitive);
// A catalog mesh: its primitive, or its own triangles with flat normals and planar UVs.
MeshData meshFor(const MeshShape& shape);

}  // namespace rk::render
