#pragma once
// Builds a Detour navigation mesh from the walkable surfaces of a scene: the triangles of its
// static colliders (boxes, ground planes, meshes, terrains), filtered by Recast for slope, step
// height and head room, and shrunk by the walkers' radius.

#include <DetourNavMesh.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Physics.h"

namespace rk {

struct NavMeshSettings {
  float cellSize = 0.3f;       // metres across a voxel
  float cellHeight = 0.1f;     // metres
  float agentRadius = 0.4f;    // metres kept from walls and edges
  float agentHeight = 1.8f;    // metres of head room needed
  float agentClimb = 0.4f;     // metres: the highest step a walker takes
  float maxSlope = 45;         // degrees
  float planeHalfSize = 100;   // metres of an endless ground plane, each way, that are walkable
  int maxCellsPerSide = 1024;  // larger scenes get coarser voxels instead of more of them
};

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
 public:
  // Adds the collider's surface in world space (its object's current pose).
  void add(const Collider& collider, const NavMeshSettings& settings);
  bool empty() const { return triangles_.empty(); }

  // Null on failure, with the reason in `error`. The same surfaces and settings built before in
  // this process give a copy of that mesh without building it again.
  NavMeshPtr build(const NavMeshSettings& settings, std::string& error) const;

 private:
  // Detour's tile data for the surfaces; empty on failure.
  std::vector<unsigned char> buildData(const NavMeshSettings& settings, std::string& error) const;
  // Keeps triangle (a, b, c) facing along `outward` (Recast walks on triangles whose normal,
  // by its own winding rule, points up).
  void addTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
  void addBox(const BoxCollider& box);
  void addPlane(const PlaneCollider& plane, float halfSize);
  void addMesh(const MeshCollider& mesh);
  void addTerrain(const TerrainCollider& terrain);

  std::vector<float> vertices_;
  std::vector<int> triangles_;
};

}  // namespace rk
