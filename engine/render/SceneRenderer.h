#pragma once
// Draws the engine's scene with OpenGL 3.3 into the current context: the sun's shadow map, the
// world from the camera in use (sky, lit and fogged meshes, lines not on the "MiniMap" layer, the
// camera-mode canvases), the mini-map's top-down view of the "MiniMap" layer in a corner, the lens
// filter over the picture, and the screen-overlay canvases over it all. Needs a current OpenGL
// context for its whole life.

#include <map>
#include <memory>
#include <string>

#include "engine/render/FrameView.h"
#include "engine/render/TextureMaker.h"
#include "engine/render/UiView.h"

namespace rk {
class Engine;
}

namespace rk::render {

struct GpuMesh;
struct Batch;
class UiRenderer;

struct RenderOptions {
  bool shadows = true;
  int shadowMapSize = 1024;
  float fogStart = 60, fogEnd = 320;  // metres of linear fog
};

class SceneRenderer {
 public:
  SceneRenderer(Engine& engine, RenderOptions options = {});
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Reads what the frame draws from the scene, the interface laid out for a screen of `width` ×
  // `height` pixels: in the engine's render phase, after the frame's behaviours and before its
  // destroys.
  void extract(int width, int height);
  // One frame onto the default framebuffer of `width` × `height` pixels, as last extracted (or
  // read now when it was not); `seconds` runs the lens filter's drops (real time).
  void draw(int width, int height, double seconds);
  // Draw calls of the last frame, every pass included.
  int drawCalls() const { return drawCalls_; }
  const FrameView& lastFrame() const { return frame_; }
  const InterfaceView& lastInterface() const { return interface_; }
  // The default framebuffer as it is now (call after draw, before the buffers swap).
  Picture readPixels(int width, int height) const;

 private:
  struct Gl;
  void prepareBatches();
  void drawShadowMap(Mat4& lightViewProj);
  void drawWorld(int width, int height, const Mat4& lightViewProj);
  void drawMiniMap();
  void drawPicture(int width, int height, double seconds);
  void drawMiniMapCorner(int width, int height);
  void drawBatches(bool miniMapLayer, bool shadowPass);
  void drawLines(bool miniMapLayer);
  void drawMiniMapMarker();
  void drawTriangles(Color color);
  void setLighting(const Mat4& viewProj, Vec3 eye, const Mat4& lightViewProj, bool flat);
  GpuMesh& mesh(const std::string& name);
  unsigned texture(const std::string& name);

  Engine& engine_;
  RenderOptions options_;
  std::unique_ptr<Gl> gl_;
  FrameView frame_;
  InterfaceView interface_;
  std::unique_ptr<UiRenderer> ui_;
  std::vector<Batch> batches_;
  std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
  std::map<std::string, unsigned> textures_;
  int drawCalls_ = 0;
  bool extracted_ = false;
};

// Saves a picture as a PNG file; false when it could not be written.
bool savePng(const Picture& picture, const std::string& file);

}  // namespace rk::render
