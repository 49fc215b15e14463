#pragma once
// What one displayed frame draws, read from the engine's plain state without a graphics context:
// the shown meshes with their materials and world matrices, the route lines, the lights, the
// camera in use, the sky, the fog, the mini-map and the lens filter.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Render.h"

namespace rk {
class Engine;
}

namespace rk::render {

// Copies, not pointers into the scene: the frame is read in the engine's render phase and drawn
// after the frame's destroys.
struct DrawItem {
  std::string mesh;                          // a catalog mesh name
  std::shared_ptr<const Material> material;  // may be null: plain white
  Mat4 model{1};
  bool miniMapLayer = false;  // drawn by the mini-map only
};

struct LineItem {
  std::vector<Vec3> points;
  float startWidth = 1, endWidth = 1;
  Color color;
  bool miniMapLayer = false;
};

struct LocalLight {
  Vec3 position{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 color{0, 0, 0};  // colour times intensity; never negative
  float range = 10;
  float cosHalfAngle = -1;  // -1: shines all round (a point light)
};

struct CameraView {
  Vec3 position{0, 5, -10};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
  bool found = false;  // no shown camera: a fixed view over the scene
  // The enabled lens filter beside the camera: its drop sizes and speed.
  std::optional<LensFilter::Look> lens;
};

struct MiniMapView {
  bool shown = false;
  Vec3 centre{0, 0, 0};
  std::optional<Vec3> heading;  // the driven vehicle's forward along the ground: its marker
  float viewSize = 160;
  float screenSize = 0.3f;
  Vec2 referenceResolution{1280, 720};  // of its canvas: the corner scales as the interface does
};

struct FrameView {
  std::vector<DrawItem> items;
  std::vector<LineItem> lines;
  std::optional<Vec3> sunDirection;  // towards where the light travels
  Vec3 sunColor{0, 0, 0};
  std::vector<LocalLight> lights;
  Vec3 ambient{0.4f, 0.4f, 0.4f};
  Vec3 fogColor{0.8f, 0.8f, 0.8f};
  Vec3 skyColor{0.5f, 0.7f, 1};
  CameraView camera;
  MiniMapView miniMap;
};

// Reads the frame from the engine's scene: objects hidden, renderers disabled and lights or
// cameras switched off are left out.
void readFrame(Engine& engine, FrameView& out);

// The sky's colour from the sky material: its "_Tint" (white without one), darkened towards night
// by its "_Blend" (0 day, 1 night).
Vec3 skyColorOf(const Material* sky);

}  // namespace rk::render
