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

class Renderer final : public Component {
  RK_COMPONENT(Renderer)
 public:
  enum class Kind { Mesh, SkinnedMesh };
  Kind kind = Kind::Mesh;
  std::string mesh;  // a mesh of the asset catalog: a primitive shape or a generated mesh
  std::shared_ptr<Material> material;
};

class Light final : public Component {
  RK_COMPONENT(Light)
 public:
  float intensity = 1;
  Color color;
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
};

// Scene-wide lighting.
struct RenderSettings {
  Color fogColor;
  Color ambientLight;
  std::shared_ptr<Material> skybox;
};

}  // namespace rk
