#pragma once
// What the renderer will draw, kept as plain state: materials, renderers, lights, lines, cameras
// and the scene's lighting settings.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rk {

// Shared between every renderer that uses it: a change shows on all of them.
struct Material {
  std::string name;
  std::string mainTexture;
  Vec2 mainTextureOffset{0, 0};
  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;
};

// Draws a mesh of the asset catalog at its object's transform. A cube on an object that also has a
// BoxCollider is drawn as that box (its centre and size), so a block, a pavement or a pump is
// sized once, by its collider.
class Renderer final : public Component {
  RK_COMPONENT(Renderer)
 public:
  enum class Kind { Mesh, SkinnedMesh };
  Kind kind = Kind::Mesh;
  std::string mesh;  // a mesh of the asset catalog: a primitive shape or a generated mesh
  std::shared_ptr<Material> material;
};

// A sun (directional, shining along its object's forward axis), or a point or spot light at its
// object (a spot shines along forward within `spotAngle` degrees). A negative intensity is dark.
class Light final : public Component {
  RK_COMPONENT(Light)
 public:
  enum class Kind { Directional, Point, Spot };
  Kind kind = Kind::Directional;
  float intensity = 1;
  Color color;
  float range = 10;      // metres: point and spot lights fade out to nothing here
  float spotAngle = 60;  // degrees, the whole cone
};

class LineRenderer final : public Component {
  RK_COMPONENT(LineRenderer)
 public:
  float startWidth = 1;
  float endWidth = 1;
  std::shared_ptr<Material> material;
  std::vector<Vec3> positions;
};

class Camera final : public Component {
  RK_COMPONENT(Camera)
 public:
  float fieldOfView = 60;
  bool lensFlareLayer = true;
};

// A water-drop effect over the picture of the camera it sits beside, drawn while the component is
// enabled. The sizes and speed only shape the look: 0 to about 1 each, larger drops and faster runs
// as they grow.
class LensFilter final : public Component {
  RK_COMPONENT(LensFilter)
 public:
  float dropSizeX = 1;
  float dropSizeY = 0.5f;
  float speed = 1;

  struct Look {
    float dropSizeX, dropSizeY, speed;
  };
  Look look() const { return {dropSizeX, dropSizeY, speed}; }
};

// The mini-map: a top-down view of the "MiniMap" layer around the vehicle being driven, drawn in a
// corner of the screen while its object is shown, it is enabled and the Canvas beside it (if any)
// is enabled.
class MiniMap final : public Component {
  RK_COMPONENT(MiniMap)
 public:
  float viewSize = 160;     // metres across the map
  float screenSize = 0.3f;  // share of the screen's height the map takes
};

// A mesh of the asset catalog: a primitive shape by name, or triangles of its own.
struct MeshShape {
  // "cube", "sphere", "cylinder", "capsule", "plane", "quad", "ramp", "figure", "rickshaw"
  std::string primitive;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
};

// Scene-wide lighting, and the scene's meshes and texture files by name.
struct RenderSettings {
  Color fogColor;
  Color ambientLight;
  std::shared_ptr<Material> skybox;
  std::map<std::string, MeshShape> meshes;
  std::map<std::string, std::string> textureFiles;  // a path; a missing file is made procedurally
};

}  // namespace rk
