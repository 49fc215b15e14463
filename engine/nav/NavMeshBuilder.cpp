/*
 * Collects collider surfaces as one world-space triangle list and turns it into a Detour
 * navigation mesh. Each add call appends to vertices_ and triangles_, and build() then looks for
 * the same input in a process-wide cache before running buildData, which takes the triangles
 * through Recast's stages: voxels, filtered spans, regions, contours, polygons and finally
 * Detour's tile bytes. Those bytes are what the cache holds, and meshFromData makes a separate
 * mesh from them for each caller. Colliders have to be added before build(), which reads their
 * surfaces as they were when added.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"

namespace rk {
namespace {

Vec3 toWorld(const Mat4& m, Vec3 p) {
  return Vec3(m * Vec4(p, 1));
}

// Owners for Recast's intermediate results.
struct RecastParts {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// Converts metres to voxel counts, rounding against the walker: height and radius up, climb down.
// With the default settings, a radius of 0.4 m at 0.3 m cells becomes 2 cells, so 0.6 m is kept
// clear, and a climb of 0.4 m becomes 4 cells of 0.1 m.
rcConfig makeConfig(const NavMeshSettings& s, const float* bmin, const float* bmax) {
  rcConfig cfg{};
  const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
  // A scene 1000 m across with 1024 cells allowed gets cells of about 0.98 m instead of 0.3 m. The
  // later values divide by cfg.cs, not s.cellSize, so they follow the coarser grid.
  cfg.cs = std::max(s.cellSize, extent / static_cast<float>(s.maxCellsPerSide));
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Twelve metres, expressed in cells.
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 3 * 3;  // cells: drops specks, keeps small platforms
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

}  // namespace

void NavMeshBuilder::addTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
  // The winding decides whether Recast sees a floor or a ceiling. For a = (0,0,0), b = (1,0,0), c
  // = (0,0,1) the cross product is (0,-1,0); with outward pointing up the dot product is -1, so b
  // and c trade places.
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
  // Vertices are not shared between triangles, so each call adds three and the indices simply
  // continue from the current count.
  const int first = static_cast<int>(vertices_.size() / 3);
  for (Vec3 v : {a, b, c}) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  triangles_.insert(triangles_.end(), {first, first + 1, first + 2});
}

void NavMeshBuilder::addBox(const BoxCollider& box) {
  const Mat4 m = box.transform().localToWorld();
  const Vec3 h = box.size * 0.5f;
  const Vec3 mid = toWorld(m, box.center);
  const auto corner = [&](float x, float y, float z) {
    return toWorld(m, box.center + Vec3(x * h.x, y * h.y, z * h.z));
  };
  // Each face as two triangles, facing away from the box's middle.
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      Vec3 q[4];
      const float u[4] = {-1, 1, 1, -1}, v[4] = {-1, -1, 1, 1};
      // Goes round the face's edge, so q[0] and q[2] are opposite corners: their midpoint is the
      // face's centre, and the two triangles meet along that diagonal.
      for (int k = 0; k < 4; ++k) {
        Vec3 p;
        p[axis] = side;
        p[(axis + 1) % 3] = u[k];
        p[(axis + 2) % 3] = v[k];
        q[k] = corner(p.x, p.y, p.z);
      }
      const Vec3 outward = (q[0] + q[2]) * 0.5f - mid;
      addTriangle(q[0], q[1], q[2], outward);
      addTriangle(q[0], q[2], q[3], outward);
    }
}

void NavMeshBuilder::addPlane(const PlaneCollider& plane, float halfSize) {
  const Mat4 m = plane.transform().localToWorld();
  // The patch lies at local y = 0, and halfSize is measured before the object's transform is
  // applied.
  const auto at = [&](float x, float z) { return toWorld(m, Vec3(x, 0, z)); };
  const Vec3 up = plane.transform().up();
  const Vec3 a = at(-halfSize, -halfSize), b = at(halfSize, -halfSize);
  const Vec3 c = at(halfSize, halfSize), d = at(-halfSize, halfSize);
  addTriangle(a, b, c, up);
  addTriangle(a, c, d, up);
}

void NavMeshBuilder::addMesh(const MeshCollider& mesh) {
  const Mat4 m = mesh.transform().localToWorld();
  const std::size_t n = mesh.vertices.size();
  // An incomplete triple at the end of the list is ignored.
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const int* t = &mesh.triangles[i];
    // Negative indices need their own test, because the maximum hides them: (-1, 0, 1) has a
    // maximum of 1.
    if (t[0] < 0 || t[1] < 0 || t[2] < 0 ||
        static_cast<std::size_t>(std::max({t[0], t[1], t[2]})) >= n)
      continue;  // the physics layer reports bad indices
    const Vec3 a = toWorld(m, mesh.vertices[t[0]]), b = toWorld(m, mesh.vertices[t[1]]);
    const Vec3 c = toWorld(m, mesh.vertices[t[2]]);
    // Passing the triangle's own normal as outward means that addTriangle does not swap it, so the
    // mesh's winding decides which side is walkable.
    addTriangle(a, b, c, glm::cross(b - a, c - a));  // as authored
  }
}

void NavMeshBuilder::addTerrain(const TerrainCollider& terrain) {
  // The check comes before heights is indexed below.
  if (std::string ignored; !terrain.fits(ignored)) return;  // the physics layer reports it
  const Mat4 m = terrain.transform().localToWorld();
  const Vec2 cell = terrain.spacing();
  const int n = terrain.samples;
  const auto at = [&](int i, int j) {
    const float x = -terrain.size.x / 2 + static_cast<float>(i) * cell.x;
    const float z = -terrain.size.y / 2 + static_cast<float>(j) * cell.y;
    // Heights are stored row by row along x, with j choosing the row. A grid of 3 samples a side
    // has 2 * 2 cells and so gives 8 triangles.
    return toWorld(m, Vec3(x, terrain.heights[static_cast<std::size_t>(j * n + i)], z));
  };
  const Vec3 up = terrain.transform().up();
  // The same split as the physics layer's: each cell along its (-x, -z) to (+x, +z) diagonal.
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), up);
      addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), up);
    }
}

// A collider of another type adds nothing. The plane size is applied here, at the time of adding,
// so giving build() a different planeHalfSize does not resize planes already added.
void NavMeshBuilder::add(const Collider& collider, const NavMeshSettings& settings) {
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider))
    addBox(*box);
  else if (const auto* plane = dynamic_cast<const PlaneCollider*>(&collider))
    addPlane(*plane, settings.planeHalfSize);
  else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
    addMesh(*mesh);
  else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider))
    addTerrain(*terrain);
}

namespace {

// Meshes built in this process, by the surfaces and settings they came from: reloading a scene
// (the next level, a restart) does not voxelise the same city again.
struct CachedMesh {
  // The whole input is kept as the key and compared in full, so two different scenes cannot be
  // mistaken for each other as they could with a hash.
  std::vector<float> vertices;
  std::vector<int> triangles;
  NavMeshSettings settings;
  std::vector<unsigned char> data;
};
// When full, the entry built longest ago goes first; being used again does not move an entry back.
constexpr std::size_t kCachedMeshes = 4;

// One list shared by the builders of the process without a lock, so calls to build() must not
// overlap.
std::vector<CachedMesh>& meshCache() {
  static std::vector<CachedMesh> cache;
  return cache;
}

// A field added to NavMeshSettings has to be compared here too, or build() would return a mesh
// made with another value of it.
bool sameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
  return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
         a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight &&
         a.agentClimb == b.agentClimb && a.maxSlope == b.maxSlope &&
         a.planeHalfSize == b.planeHalfSize && a.maxCellsPerSide == b.maxCellsPerSide;
}

NavMeshPtr meshFromData(const std::vector<unsigned char>& bytes, std::string& error) {
  // Detour owns and frees the tile data it is given, so it gets a copy of its own.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
  std::copy(bytes.begin(), bytes.end(), data);
  NavMeshPtr mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh frees the bytes once init succeeds; after a failure they still
  // belong to this function.
  if (dtStatusFailed(mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "Detour refused the navigation mesh data";
    return nullptr;
  }
  return mesh;
}

}  // namespace

NavMeshPtr NavMeshBuilder::build(const NavMeshSettings& s, std::string& error) const {
  for (const CachedMesh& c : meshCache())
    if (sameSettings(c.settings, s) && c.triangles == triangles_ && c.vertices == vertices_)
      return meshFromData(c.data, error);
  // A failure is not cached, so the next call with the same input tries again and reports the
  // reason again.
  std::vector<unsigned char> data = buildData(s, error);
  if (data.empty()) return nullptr;
  auto& cache = meshCache();
  if (cache.size() >= kCachedMeshes) cache.erase(cache.begin());
  cache.push_back({vertices_, triangles_, s, data});
  return meshFromData(data, error);
}

std::vector<unsigned char> NavMeshBuilder::buildData(const NavMeshSettings& s,
                                                     std::string& error) const {
  if (triangles_.empty()) {
    error = "the scene has no static colliders to walk on";
    return {};
  }
  const float* verts = vertices_.data();
  const int nverts = static_cast<int>(vertices_.size() / 3);
  const int ntris = static_cast<int>(triangles_.size() / 3);
  float bmin[3], bmax[3];
  rcCalcBounds(verts, nverts, bmin, bmax);
  const rcConfig cfg = makeConfig(s, bmin, bmax);

  // Recast's own logging and timers are off; failures reach the caller through error.
  rcContext ctx(false);
  RecastParts r;
  // Zero is Recast's unwalkable area. The marking step only writes to triangles within the slope
  // limit, so the others keep this value.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, triangles_.data(), ntris,
                          areas.data());
  const bool voxels = rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                          cfg.cs, cfg.ch) &&
                      rcRasterizeTriangles(&ctx, verts, nverts, triangles_.data(), areas.data(),
                                           ntris, *r.solid, cfg.walkableClimb);
  if (!voxels) {
    error = fmt::format("the walkable surfaces ({} triangles) could not be voxelised", ntris);
    return {};
  }
  // The order matters: the first filter makes low obstacles such as kerbs walkable, and would undo
  // the ledge filter's work if it ran after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
  // Each stage reads what the one before it filled in, and the first failure stops the chain.
  // Erosion comes before the regions so that the polygons' outlines already keep the walkers'
  // radius from walls and edges.
  const bool polys =
      rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid,
                                *r.compact) &&
      rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact) &&
      // Monotone regions: watershed's distance field grows with every open field, and a
      // highway's grassland made it the bulk of a level's load.
      rcBuildRegionsMonotone(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
      rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours) &&
      rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polys) &&
      rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, cfg.detailSampleDist,
                            cfg.detailSampleMaxError, *r.detail);
  if (!polys) {
    error = "Recast could not turn the walkable surfaces into polygons";
    return {};
  }
  // Detour's default query filter passes over polygons whose flags are zero, so walkable ones need
  // at least one bit set.
  for (int i = 0; i < r.polys->npolys; ++i)
    r.polys->flags[i] = r.polys->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams p{};
  p.verts = r.polys->verts;
  p.vertCount = r.polys->nverts;
  p.polys = r.polys->polys;
  p.polyAreas = r.polys->areas;
  p.polyFlags = r.polys->flags;
  p.polyCount = r.polys->npolys;
  p.nvp = r.polys->nvp;
  p.detailMeshes = r.detail->meshes;
  p.detailVerts = r.detail->verts;
  p.detailVertsCount = r.detail->nverts;
  p.detailTris = r.detail->tris;
  p.detailTriCount = r.detail->ntris;
  // Detour takes these three in metres, so they come from the settings and not from the voxel
  // counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, r.polys->bmin);
  rcVcopy(p.bmax, r.polys->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (r.polys->npolys == 0 || !dtCreateNavMeshData(&p, &data, &size)) {
    error = fmt::format(
        "no navigation mesh came out of {} walkable polygons ({} vertices; one "
        "mesh holds at most 65535)",
        r.polys->npolys, r.polys->nverts);
    return {};
  }
  // The bytes move into a vector that the cache can copy, and Detour's own allocation goes back
  // through dtFree.
  std::vector<unsigned char> bytes(data, data + size);
  dtFree(data);
  return bytes;
}

}  // namespace rk
