/*
 * Turns one collider into a Bullet shape at a fixed world scale. ColliderShape::build picks the
 * kind by the collider's dynamic type, and for boxes, meshes and terrains the scale goes into the
 * geometry, so a new scale needs a new shape. Unusable data leaves a reason in the error string
 * and yields null. Triangle meshes and height fields only point at their data, which the same
 * ColliderShape owns.
 */
#include "engine/physics/ColliderShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "platform/SceneObject.h"

namespace rk {
namespace {

// Bullet's default collision margin, metres; thin boxes get a smaller one so that the margin
// never eats the whole box.
constexpr float kMargin = 0.04f;

std::unique_ptr<btCollisionShape> boxShape(const BoxCollider& box, Vec3 scale, btTransform& offset,
                                           std::string& error) {
  // A negative size counts by its absolute value: a side of -2 m at scale 1 gives a half side of 1
  // m.
  const Vec3 half = glm::abs(box.size * scale) * 0.5f;
  // Negated so that a NaN side, which fails every comparison, is refused too.
  if (!(half.x > 0 && half.y > 0 && half.z > 0)) {
    error = fmt::format(
        "the BoxCollider on '{}' has size ({}, {}, {}) at scale ({}, {}, {}); "
        "every side must be above 0 m",
        box.object().path(), box.size.x, box.size.y, box.size.z, scale.x, scale.y, scale.z);
    return nullptr;
  }
  auto shape = std::make_unique<btBoxShape>(toBt(half));
  // A smallest half side of 0.08 m gives a margin of 0.02 m; from 0.16 m up it is the full 0.04 m.
  shape->setMargin(std::min(kMargin, 0.25f * std::min({half.x, half.y, half.z})));
  offset.setOrigin(toBt(box.center * scale));
  return shape;
}

bool validMesh(const MeshCollider& mesh, std::string& error) {
  const auto where = [&] { return fmt::format("the MeshCollider on '{}'", mesh.object().path()); };
  if (mesh.triangles.empty() || mesh.triangles.size() % 3 != 0) {
    error = fmt::format(
        "{} has {} triangle indices; it needs three per triangle and at least one "
        "triangle",
        where(), mesh.triangles.size());
    return false;
  }
  // ColliderShape::build indexes the vertices without a check of its own, so every index is tested
  // here first.
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const int v = mesh.triangles[i];
    if (v < 0 || static_cast<std::size_t>(v) >= mesh.vertices.size()) {
      error = fmt::format(
          "{}: triangle index {} (at position {}) names no vertex; there are {} "
          "vertices",
          where(), v, i, mesh.vertices.size());
      return false;
    }
  }
  return true;
}

// Bullet centres a height field on the middle of its height range; the offset puts it back.
std::unique_ptr<btCollisionShape> terrainShape(const TerrainCollider& terrain, Vec3 scale,
                                               std::vector<float>& heights, btTransform& offset,
                                               std::string& error) {
  if (!terrain.fits(error)) return nullptr;
  // The height field reads this buffer in place, so it must be filled before the shape is made and
  // not resized while the shape lives.
  heights.assign(terrain.heights.begin(), terrain.heights.end());
  // Height takes its scale here, which is why the local scaling below leaves y at 1.
  for (float& h : heights) h *= scale.y;
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  // A flat field still needs a height range for its bounds.
  const float bottom = *low, top = std::max(*high, *low + 0.01f);
  auto shape = std::make_unique<btHeightfieldTerrainShape>(
      terrain.samples, terrain.samples, heights.data(), bottom, top, 1, /*flipQuadEdges=*/true);
  const Vec2 cell = terrain.spacing();
  shape->setLocalScaling(btVector3(cell.x * scale.x, 1, cell.y * scale.z));
  // Heights from 2 to 6 m give an offset of 4 m; a flat field at 3 m gives 3.005 m.
  offset.setOrigin(btVector3(0, (bottom + top) / 2, 0));
  return shape;
}

}  // namespace

Vec3 worldScale(const Collider& collider) {
  const Mat4 m = collider.transform().localToWorld();
  // Lengths carry no sign, so a mirrored axis of scale -2 comes out as 2.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

std::unique_ptr<ColliderShape> ColliderShape::build(const Collider& collider, Vec3 scale,
                                                    std::string& error) {
  auto out = std::unique_ptr<ColliderShape>(new ColliderShape);
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    out->shape_ = boxShape(*box, scale, out->offset_, error);
  } else if (dynamic_cast<const PlaneCollider*>(&collider)) {
    // The plane runs through the object's origin, facing its local +y; scale plays no part.
    out->shape_ = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
    if (!validMesh(*mesh, error)) return nullptr;
    out->mesh_ = std::make_unique<btTriangleMesh>();
    const auto at = [&](std::size_t i) { return toBt(mesh->vertices[mesh->triangles[i]] * scale); };
    for (std::size_t i = 0; i < mesh->triangles.size(); i += 3)
      out->mesh_->addTriangle(at(i), at(i + 1), at(i + 2), true);
    // The shape keeps a pointer to the triangles, so they are all added first; mesh_ is declared
    // before shape_ and is therefore destroyed after it.
    out->shape_ = std::make_unique<btBvhTriangleMeshShape>(out->mesh_.get(), true);
  } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) {
    out->shape_ = terrainShape(*terrain, scale, out->heights_, out->offset_, error);
  } else {
    error = fmt::format("'{}' has a collider of a kind the physics layer does not know",
                        collider.object().path());
  }
  // A refused box or terrain and an unknown collider kind end here, with the error already
  // written.
  if (!out->shape_) return nullptr;
  return out;
}

}  // namespace rk
