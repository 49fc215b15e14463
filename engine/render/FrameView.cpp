/*
 * Walks the active part of the engine's scene tree and copies what a displayed frame needs into a
 * FrameView. Meshes, lines, lights and mini-map settings are written as their objects are visited,
 * while cameras are just collected, because the one to use can be decided only when all have been
 * seen. That choice, made after the walk, also settles the mini-map's centre and whether it stays
 * shown. readFrame starts from a default FrameView, so whatever the scene does not supply keeps
 * its default.
 */
#include "engine/render/FrameView.h"

#include <cmath>
#include <map>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"

namespace rk::render {
namespace {

constexpr char kMiniMapLayer[] = "MiniMap";

Vec3 rgb(Color c) {
  return {c.r, c.g, c.b};
}

Color materialColor(const Material* m) {
  if (!m) return {};
  auto it = m->colors.find("_Color");
  return it == m->colors.end() ? Color{} : it->second;
}

class Reader {
 public:
  Reader(Engine& engine, FrameView& out) : engine_(engine), out_(out) {}

  void run() {
    for (const auto& root : engine_.roots())
      if (root->activeInHierarchy()) visit(*root);
    pickCamera();
    const RenderSettings& settings = engine_.renderSettings();
    out_.ambient = rgb(settings.ambientLight);
    out_.fogColor = rgb(settings.fogColor);
    out_.skyColor = skyColorOf(settings.skybox.get());
  }

 private:
  void visit(const SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* r = dynamic_cast<const Renderer*>(c.get()))
        addRenderer(o, *r);
      else if (auto* l = dynamic_cast<const LineRenderer*>(c.get()))
        addLine(o, *l);
      else if (auto* light = dynamic_cast<const Light*>(c.get()))
        addLight(o, *light);
      else if (auto* cam = dynamic_cast<const Camera*>(c.get()))
        cameras_.push_back(cam);
      else if (auto* m = dynamic_cast<const MiniMap*>(c.get()))
        addMiniMap(o, *m);
    }
    for (const auto& child : o.children())
      if (child->activeInHierarchy()) visit(*child);
  }

  void addRenderer(const SceneObject& o, const Renderer& r) {
    if (r.mesh.empty()) return;
    DrawItem item{r.mesh, r.material, modelOf(o), o.layer() == kMiniMapLayer};
    const RenderSettings& settings = engine_.renderSettings();
    auto shape = settings.meshes.find(r.mesh);
    // A name absent from the catalog counts as a cube, as it does when SceneRenderer builds the
    // mesh.
    const bool cube = shape == settings.meshes.end() || shape->second.primitive == "cube";
    // The cube mesh is one unit wide, so scaling by the collider's size and then moving by its
    // centre makes it fill the box: with size (2, 2, 4) and centre (0, 1, 0) the corner (0.5, 0.5,
    // 0.5) lands on (1, 2, 2). The lower bound keeps a flat box from collapsing to zero thickness.
    if (cube)
      if (auto box = o.getComponent<BoxCollider>())
        item.model = item.model * glm::translate(Mat4(1), box->center) *
                     glm::scale(Mat4(1), glm::max(box->size, Vec3(1e-3f)));
    out_.items.push_back(item);
  }

  Mat4 modelOf(const SceneObject& o) const {
    return interpolatedLocalToWorld(o, engine_.time().physicsStepFraction());
  }

  void addLine(const SceneObject& o, const LineRenderer& l) {
    // SceneRenderer::drawLines divides by the number of points less one, so a single point must
    // not get through.
    if (l.positions.size() < 2) return;
    out_.lines.push_back({l.positions, l.startWidth, l.endWidth, materialColor(l.material.get()),
                          o.layer() == kMiniMapLayer});
  }

  void addLight(const SceneObject& o, const Light& l) {
    const Vec3 color = rgb(l.color) * std::max(l.intensity, 0.f);
    const Transform& t = o.transform();
    if (l.kind == Light::Kind::Directional) {
      if (out_.sunDirection) return;  // the first sun lights the scene
      out_.sunDirection = t.forward();
      out_.sunColor = color;
      return;
    }
    // spotAngle is the full cone, so 60 degrees gives cos 30 = 0.866. The clamp keeps the half
    // angle under 90 degrees and the cosine above 0, clear of the -1 that marks a point light.
    const float cosHalf = l.kind == Light::Kind::Spot
                              ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.f, 179.f)) / 2)
                              : -1.f;
    // Drawn where its object is drawn: a headlight moves with its rickshaw's drawn pose.
    const Mat4 world = modelOf(o);
    // With w = 0 the matrix's translation drops out, and normalising removes its scale.
    const Vec3 forward = glm::normalize(Vec3(world * glm::vec4(kForward, 0)));
    out_.lights.push_back({Vec3(world[3]), forward, color, std::max(l.range, 0.01f), cosHalf});
  }

  void addMiniMap(const SceneObject& o, const MiniMap& m) {
    if (auto canvas = o.getComponent<Canvas>(); canvas && !canvas->enabled()) return;
    out_.miniMap.shown = true;
    out_.miniMap.viewSize = std::max(m.viewSize, 1.f);
    out_.miniMap.screenSize = std::clamp(m.screenSize, 0.05f, 1.f);
    if (auto canvas = o.getComponent<Canvas>())
      out_.miniMap.referenceResolution = canvas->referenceResolution;
  }

  // The mini-map centres on the driven vehicle as it is drawn, its marker pointing its way.
  void followOnMiniMap(const SceneObject& vehicle) {
    const Mat4 drawn = modelOf(vehicle);
    out_.miniMap.centre = Vec3(drawn[3]);
    Vec3 ahead = Vec3(drawn * glm::vec4(kForward, 0));
    ahead.y = 0;
    // A vehicle pointing straight up or down has no direction along the ground; heading then stays
    // empty and no marker is drawn.
    if (glm::length(ahead) > 1e-4f) out_.miniMap.heading = glm::normalize(ahead);
  }

  // A stop's, the intro's or the phone's camera is shown only for its moment, so it wins over the
  // follow camera; among several, the last in the scene.
  void pickCamera() {
    const Camera* chosen = nullptr;
    for (const Camera* c : cameras_)
      if (!c->object().getComponent<FollowCamera>()) chosen = c;
    if (!chosen && !cameras_.empty()) chosen = cameras_.back();
    // Without an active driven vehicle the map has only a camera to centre on, so it is hidden
    // when there is none.
    if (auto* v = VehicleController::current.get(); v && v->object().activeInHierarchy())
      followOnMiniMap(v->object());
    else
      out_.miniMap.shown = out_.miniMap.shown && chosen;
    if (!chosen) return;
    const Transform& t = chosen->object().transform();
    CameraView& view = out_.camera;
    view.position = t.position();
    view.rotation = t.rotation();
    view.fieldOfView = chosen->fieldOfView;
    view.found = true;
    if (auto lens = chosen->object().getComponent<LensFilter>(); lens && lens->enabled())
      view.lens = lens->look();
    if (!VehicleController::current) out_.miniMap.centre = t.position();
  }

  Engine& engine_;
  FrameView& out_;
  std::vector<const Camera*> cameras_;
};

}  // namespace

Vec3 skyColorOf(const Material* sky) {
  Vec3 tint(0.5f, 0.7f, 1);
  float blend = 0;
  if (sky) {
    if (auto it = sky->colors.find("_Tint"); it != sky->colors.end()) tint = rgb(it->second);
    if (auto it = sky->floats.find("_Blend"); it != sky->floats.end())
      blend = std::clamp(it->second, 0.f, 1.f);
  }
  // At blend 0.5 the colour is 0.56 of the tint, so the default (0.5, 0.7, 1) becomes (0.28,
  // 0.392, 0.56).
  return lerp(tint, tint * 0.12f, blend);
}

void readFrame(Engine& engine, FrameView& out) {
  out = FrameView{};
  Reader(engine, out).run();
}

}  // namespace rk::render
