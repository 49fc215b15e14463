#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace rk::render {
namespace {

constexpr float kPi = 3.14159265f;

// A flat quad from four corners in order round its face.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvScale = {1, 1}) {
  const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const auto base = static_cast<unsigned>(m.vertices.size());
  m.vertices.push_back({a, n, Vec2(0, 0) * uvScale});
  m.vertices.push_back({b, n, Vec2(1, 0) * uvScale});
  m.vertices.push_back({c, n, Vec2(1, 1) * uvScale});
  m.vertices.push_back({d, n, Vec2(0, 1) * uvScale});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData cube() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +Z
  addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -Z
  addQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +X
  addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -X
  addQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +Y
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -Y
  return m;
}

// A surface of revolution about Y from a profile of (radius, height, normal) rings.
struct Ring {
  float radius, y;
  Vec2 normal;  // (outward, up)
};
MeshData lathe(const std::vector<Ring>& rings, int segments) {
  MeshData m;
  for (std::size_t r = 0; r < rings.size(); ++r)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 out(std::sin(a), 0, std::cos(a));
      const Ring& ring = rings[r];
      m.vertices.push_back({out * ring.radius + Vec3(0, ring.y, 0),
                            glm::normalize(out * ring.normal.x + Vec3(0, ring.normal.y, 0)),
                            {static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(rings.size() - 1)}});
    }
  const auto row = static_cast<unsigned>(segments + 1);
  for (unsigned r = 0; r + 1 < rings.size(); ++r)
    for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
      const unsigned a = r * row + s, b = a + row;
      m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  return m;
}

// A disc facing up (or down) at height y.
void addDisc(MeshData& m, float radius, float y, bool up, int segments) {
  const auto centre = static_cast<unsigned>(m.vertices.size());
  const Vec3 n(0, up ? 1 : -1, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                          n,
                          {0.5f + std::sin(a) / 2, 0.5f + std::cos(a) / 2}});
  }
  for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

MeshData sphere(float radius, float stretch, int stacks) {
  std::vector<Ring> rings;
  for (int i = 0; i <= stacks; ++i) {
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks) - kPi / 2;
    const float y = std::sin(phi) * radius;
    // A capsule is a sphere cut at its equator with a straight middle of `stretch`.
    const float shift = stretch / 2 * (i * 2 < stacks ? -1.f : i * 2 > stacks ? 1.f : 0.f);
    rings.push_back({std::cos(phi) * radius, y + shift, {std::cos(phi), std::sin(phi)}});
    if (i * 2 == stacks && stretch > 0) {
      rings.back().y = -stretch / 2;
      rings.push_back({radius, stretch / 2, {1, 0}});
    }
  }
  return lathe(rings, 24);
}

MeshData cylinder() {
  MeshData m = lathe({{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, 20);
  addDisc(m, 0.5f, 0.5f, true, 20);
  addDisc(m, 0.5f, -0.5f, false, 20);
  return m;
}

MeshData ramp() {
  // A wedge one unit wide, long and high: the slope rises from -Z to +Z.
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h});  // floor (faces down)
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h});    // slope
  addQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h});      // back wall
  for (float x : {-h, h}) {
    const Vec3 n(x > 0 ? 1 : -1, 0, 0);
    const auto base = static_cast<unsigned>(m.vertices.size());
    m.vertices.push_back({{x, -h, -h}, n, {0, 0}});
    m.vertices.push_back({{x, -h, h}, n, {1, 0}});
    m.vertices.push_back({{x, h, h}, n, {1, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

// Adds `part` moved by `m` (no shear, so the normals only turn).
void merge(MeshData& into, const MeshData& part, const Mat4& m) {
  const auto base = static_cast<unsigned>(into.vertices.size());
  const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(m)));
  for (const Vertex& v : part.vertices)
    into.vertices.push_back({Vec3(m * Vec4(v.position, 1)), glm::normalize(turn * v.normal), v.uv});
  for (unsigned i : part.indices) into.indices.push_back(base + i);
}

Mat4 place(Vec3 at, Vec3 size) {
  return glm::scale(glm::translate(Mat4(1), at), size);
}

// A person 1.7 m tall standing on the origin, facing +Z: legs, body, arms and head.
MeshData figure() {
  MeshData m;
  const MeshData limb = sphere(0.5f, 1, 8), head = sphere(0.5f, 0, 10);
  merge(m, limb, place({-0.1f, 0.42f, 0}, {0.16f, 0.42f, 0.16f}));
  merge(m, limb, place({0.1f, 0.42f, 0}, {0.16f, 0.42f, 0.16f}));
  merge(m, limb, place({0, 1.12f, 0}, {0.4f, 0.33f, 0.24f}));
  merge(m, limb, place({-0.26f, 1.1f, 0}, {0.11f, 0.3f, 0.11f}));
  merge(m, limb, place({0.26f, 1.1f, 0}, {0.11f, 0.3f, 0.11f}));
  merge(m, head, place({0, 1.58f, 0.01f}, {0.24f, 0.26f, 0.24f}));
  return m;
}

// An auto-rickshaw's painted body in its own axes (+Z forward, wheels' mounts about 0.35 m up):
// the passenger tub, the cabin's sides and the rounded nose over the front wheel.
MeshData rickshaw() {
  MeshData m;
  const MeshData box = cube();
  merge(m, box, place({0, 0.62f, -0.4f}, {1.3f, 0.55f, 1.4f}));  // tub under the back seat
  merge(m, box, place({0, 0.5f, 0.55f}, {0.9f, 0.3f, 0.8f}));    // floor of the driver's cabin
  merge(m, box, place({0, 0.82f, 1.1f}, {0.95f, 0.64f, 0.3f}));  // nose and dashboard
  merge(m, box, place({0.62f, 1.05f, -0.4f}, {0.06f, 0.3f, 1.3f}));
  merge(m, box, place({-0.62f, 1.05f, -0.4f}, {0.06f, 0.3f, 1.3f}));
  return m;
}

}  // namespace

MeshData primitiveMesh(const std::string& primitive) {
  if (primitive == "sphere") return sphere(0.5f, 0, 12);
  if (primitive == "capsule") return sphere(0.5f, 1, 12);
  if (primitive == "cylinder") return cylinder();
  if (primitive == "ramp") return ramp();
  if (primitive == "figure") return figure();
  if (primitive == "rickshaw") return rickshaw();
  if (primitive == "plane" || primitive == "quad") {
    MeshData m;
    const float h = primitive == "plane" ? 5 : 0.5f;
    if (primitive == "plane")
      addQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {10, 10});
    else
      addQuad(m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0});
    return m;
  }
  return cube();
}

MeshData meshFor(const MeshShape& shape) {
  if (!shape.primitive.empty()) return primitiveMesh(shape.primitive);
  MeshData m;
  for (std::size_t i = 0; i + 2 < shape.triangles.size(); i += 3) {
    const Vec3 a = shape.vertices[static_cast<std::size_t>(shape.triangles[i])];
    const Vec3 b = shape.vertices[static_cast<std::size_t>(shape.triangles[i + 1])];
    const Vec3 c = shape.vertices[static_cast<std::size_t>(shape.triangles[i + 2])];
    Vec3 n = glm::cross(b - a, c - a);
    n = glm::length(n) > 1e-9f ? glm::normalize(n) : kWorldUp;
    const auto base = static_cast<unsigned>(m.vertices.size());
    for (Vec3 p : {a, b, c}) m.vertices.push_back({p, n, {p.x, p.z}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

}  // namespace rk::render
