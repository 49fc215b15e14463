/*
 * Draws a frame with OpenGL from a copy of the scene. extract() fills frame_ and interface_, and
 * draw() turns them into instanced batches, then renders the sun's shadow map, the world, the
 * mini-map into its own texture, the lens and mini-map passes on the screen, and the overlay
 * interface last. Meshes and textures are uploaded when first asked for and cached by name until
 * the destructor. The passes hand GL state to one another (depth mask, depth function, clear
 * colour, active program), so each must leave what the next relies on. A current GL context is
 * needed from construction to destruction.
 */
#include "engine/render/SceneRenderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "engine/render/GlProgram.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Shaders.h"
#include "engine/render/UiRenderer.h"
#include "platform/Engine.h"

namespace rk::render {

// The GL objects of one cached mesh; count is its number of indices. ~SceneRenderer deletes them,
// as the struct has no destructor of its own.
struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei count = 0;
  std::size_t shapeKey = 0;  // tells a changed catalog mesh of the same name
};

// Per instance: the world matrix, the colour and the texture offset.
struct Instance {
  // Instances are uploaded byte for byte: the matrix feeds vertex attributes 3 to 6, the colour 7
  // and the texture offset 8. A changed field needs the pointers in both drawBatches and
  // drawTriangles changed too.
  Mat4 model;
  Vec4 color;
  Vec4 uvOffset;
};

// Items that share a mesh, a texture and a layer, drawn with one instanced call. Batches outlive
// the frame, so their instance vectors keep their storage while they stay in use.
struct Batch {
  std::string mesh;
  std::string texture;
  bool miniMapLayer = false;
  std::vector<Instance> instances;
};

namespace {

constexpr int kMiniMapPixels = 512;
// The driven vehicle's marker on the mini-map: its length as a share of the map's width, its
// colours (the interface's yellow and the panels' dark).
constexpr float kMarkerShare = 0.09f;
constexpr Color kMarkerFill{0.98f, 0.76f, 0.1f, 1};
constexpr Color kMarkerOutline{0.07f, 0.09f, 0.13f, 1};
constexpr float kTexelMetres = 4;
constexpr float kShadowExtent = 70;  // metres around the view the sun's shadows cover
constexpr int kMaxLights = 4;
// The key in meshes_ of the buffers that drawTriangles refills; the leading space keeps it apart
// from a catalog mesh called "line".
constexpr char kLineMesh[] = " line";

GLint at(GLuint p, const char* name) {
  return glGetUniformLocation(p, name);
}
// GLM stores matrices by column, as GL expects, hence no transposing. This and setVec3 write to
// the program in use, so glUseProgram(p) must come first.
void setMat(GLuint p, const char* name, const Mat4& m) {
  glUniformMatrix4fv(at(p, name), 1, GL_FALSE, &m[0][0]);
}
void setVec3(GLuint p, const char* name, Vec3 v) {
  glUniform3f(at(p, name), v.x, v.y, v.z);
}

// A colour texture (and a depth buffer) to draw into.
struct Target {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // Does nothing while the size is unchanged, so it can be called every frame. Otherwise it
  // rebuilds all three objects and leaves the screen's framebuffer bound; a caller that wants to
  // draw into the target binds it afterwards.
  void resize(int w, int h) {
    if (w == width && h == height) return;
    release();
    width = w, height = h;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    width = height = 0;
  }
};

// Built from the primitive's name and the numbers of vertices and triangle indices, not their
// values, which keeps it cheap enough for mesh() to compute on each lookup. A name missing from
// the catalog has key 0.
std::size_t keyOf(const MeshShape* shape) {
  if (!shape) return 0;
  return std::hash<std::string>{}(shape->primitive) ^ (shape->vertices.size() * 7919) ^
         (shape->triangles.size() * 104729);
}

// Left-handed, with +Z ahead, to match the LH projections used below; their NO suffix means clip
// depth from -1 to 1, GL's default.
Mat4 viewOf(Vec3 eye, Quat rotation) {
  const Vec3 forward = rotation * kForward, up = rotation * kWorldUp;
  return glm::lookAtLH(eye, eye + forward, up);
}

}  // namespace

// The renderer's own GL objects, apart from the cached meshes and textures. lineVertices and
// lineIndices are scratch space: drawLines and drawMiniMapMarker fill them and drawTriangles
// uploads them at once, so their contents last for one call.
struct SceneRenderer::Gl {
  GLuint mesh = 0, shadow = 0, sky = 0, picture = 0;
  GLuint emptyVao = 0, instanceBuffer = 0;
  GLuint shadowFramebuffer = 0, shadowMap = 0;
  Target scene, miniMap;
  std::vector<Vertex> lineVertices;
  std::vector<unsigned> lineIndices;
  Mat4 viewProj{1};
  Vec3 eye{0, 0, 0};
};

SceneRenderer::SceneRenderer(Engine& engine, RenderOptions options)
    : engine_(engine), options_(options), gl_(std::make_unique<Gl>()) {
  gl_->mesh = linkProgram(shaders::kMeshVertex, shaders::kMeshFragment);
  gl_->shadow = linkProgram(shaders::kShadowVertex, shaders::kShadowFragment);
  gl_->sky = linkProgram(shaders::kScreenVertex, shaders::kSkyFragment);
  gl_->picture = linkProgram(shaders::kScreenVertex, shaders::kPictureFragment);
  // The full-screen triangles read no vertex buffers, yet a core-profile context refuses to draw
  // without a vertex array bound.
  glGenVertexArrays(1, &gl_->emptyVao);
  glGenBuffers(1, &gl_->instanceBuffer);
  glGenFramebuffers(1, &gl_->shadowFramebuffer);
  glGenTextures(1, &gl_->shadowMap);
  glBindTexture(GL_TEXTURE_2D, gl_->shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize,
               options_.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a comparison rather than the depth: lit where the reference is
  // no farther than the stored value. Linear filtering then blends neighbouring results, which
  // softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gl_->shadowMap, 0);
  // The framebuffer has a depth attachment and no colour, so colour drawing and reading are turned
  // off for it.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The mini-map's texture has a fixed size and is made once; the scene target waits until
  // drawWorld meets a lens filter.
  gl_->miniMap.resize(kMiniMapPixels, kMiniMapPixels);
  ui_ = std::make_unique<UiRenderer>();
}

SceneRenderer::~SceneRenderer() {
  ui_.reset();
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vertices);
    glDeleteBuffers(1, &m->indices);
  }
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
  gl_->scene.release();
  gl_->miniMap.release();
  glDeleteTextures(1, &gl_->shadowMap);
  glDeleteFramebuffers(1, &gl_->shadowFramebuffer);
  glDeleteBuffers(1, &gl_->instanceBuffer);
  glDeleteVertexArrays(1, &gl_->emptyVao);
  for (GLuint p : {gl_->mesh, gl_->shadow, gl_->sky, gl_->picture}) glDeleteProgram(p);
}

// Finds or builds the GPU copy of a catalog mesh. An unknown name gets a cube. When the catalog's
// shape has a new key, the data is uploaded again into the same buffers and vertex array. The
// returned reference survives later insertions, since the map holds pointers.
GpuMesh& SceneRenderer::mesh(const std::string& name) {
  const auto& shapes = engine_.renderSettings().meshes;
  auto shape = shapes.find(name);
  const MeshShape* s = shape == shapes.end() ? nullptr : &shape->second;
  auto& slot = meshes_[name];
  // The line mesh is exempt from the key check because drawTriangles replaces its contents. Its
  // first request still runs through the code below, which uploads a cube just to set up the
  // vertex array.
  if (slot && (name == kLineMesh || slot->shapeKey == keyOf(s))) return *slot;
  if (!slot) {
    slot = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vertices);
    glGenBuffers(1, &slot->indices);
  }
  MeshData data = s ? meshFor(*s) : primitiveMesh("cube");
  slot->shapeKey = keyOf(s);
  glBindVertexArray(slot->vao);
  glBindBuffer(GL_ARRAY_BUFFER, slot->vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array records the index buffer bound to it, so this must happen while the array is
  // bound, and the array is unbound before anything else can replace it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)), data.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Attributes 3 to 8 advance once per instance instead of once per vertex. Their pointers are set
  // at draw time, when the instance buffer is bound.
  for (GLuint i = 3; i <= 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  slot->count = static_cast<GLsizei>(data.indices.size());
  return *slot;
}

// Returns the cached texture, making it on first use; 0 marks an empty slot, as GL never hands out
// that name. The empty name gives the picture used for untextured items and for lines.
unsigned SceneRenderer::texture(const std::string& name) {
  auto& slot = textures_[name];
  if (slot) return slot;
  const auto& files = engine_.renderSettings().textureFiles;
  auto file = files.find(name);
  const Picture p = name.empty() ? makePicture("")
                                 : loadOrMakePicture(name, file == files.end() ? "" : file->second);
  glGenTextures(1, &slot);
  glBindTexture(GL_TEXTURE_2D, slot);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               p.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeating lets coordinates beyond 1 tile the picture, such as the plane's, which run to 10.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return slot;
}

// One batch per mesh, texture and layer: the whole city draws in a few instanced calls.
void SceneRenderer::prepareBatches() {
  for (Batch& b : batches_) b.instances.clear();
  // Rebuilt each frame because the erase at the end shifts the batches' positions. Two items with
  // mesh "cube" and no texture plus one with a "road" texture end as two batches, of 2 and 1
  // instances.
  std::map<std::tuple<std::string, std::string, bool>, std::size_t> index;
  for (std::size_t i = 0; i < batches_.size(); ++i)
    index[{batches_[i].mesh, batches_[i].texture, batches_[i].miniMapLayer}] = i;
  for (const DrawItem& item : frame_.items) {
    const Material* m = item.material.get();
    const std::string tex = m ? m->mainTexture : std::string();
    auto [it, added] = index.try_emplace({item.mesh, tex, item.miniMapLayer}, batches_.size());
    if (added) batches_.push_back({item.mesh, tex, item.miniMapLayer, {}});
    // Taken after the push_back, which may move the batches and would leave an earlier reference
    // dangling.
    Batch& b = batches_[it->second];
    Color c;
    if (m)
      if (auto col = m->colors.find("_Color"); col != m->colors.end()) c = col->second;
    const Vec2 offset = m ? m->mainTextureOffset : Vec2(0, 0);
    b.instances.push_back({item.model, {c.r, c.g, c.b, c.a}, {offset.x, offset.y, 0, 0}});
  }
  // Drops combinations that no item used this frame, so nothing is drawn with zero instances and
  // old names do not pile up.
  std::erase_if(batches_, [](const Batch& b) { return b.instances.empty(); });
}

// Draws one layer's batches with whatever program, framebuffer and depth state the caller has set.
// The shadow pass skips textures because it writes depth alone.
void SceneRenderer::drawBatches(bool miniMapLayer, bool shadowPass) {
  for (const Batch& b : batches_) {
    if (b.miniMapLayer != miniMapLayer) continue;
    GpuMesh& m = mesh(b.mesh);
    if (!shadowPass) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture(b.texture));
    }
    // Bound after mesh() and texture(): a mesh built on this call leaves no vertex array bound.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceBuffer);
    // Giving the buffer a new store for each batch lets the driver keep the previous one alive for
    // draws still in progress.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.instances.size() * sizeof(Instance)),
                 b.instances.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // A matrix attribute takes four vec4 slots, one per column, 16 bytes apart. Each pointer call
    // captures the buffer bound at that moment, so the instance buffer must be bound by now.
    for (GLuint col = 0; col < 4; ++col)
      glVertexAttribPointer(
          3 + col, 4, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(offsetof(Instance, model) + col * sizeof(Vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, uvOffset)));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

// Lines lie flat a little above the ground they are drawn over: a ribbon of their width.
void SceneRenderer::drawLines(bool miniMapLayer) {
  for (const LineItem& line : frame_.lines) {
    if (line.miniMapLayer != miniMapLayer) continue;
    auto& v = gl_->lineVertices;
    auto& idx = gl_->lineIndices;
    v.clear();
    idx.clear();
    const auto& p = line.points;
    for (std::size_t i = 0; i < p.size(); ++i) {
      // An inner point takes its direction from the previous point to the next, an end point from
      // its one neighbour. For (0, 0, 0), (0, 0, 10), (10, 0, 10) the middle direction is (10, 0,
      // 10) and its side (0.707, 0, -0.707), halfway between the two segments' sides.
      const Vec3 along = p[std::min(i + 1, p.size() - 1)] - p[i > 0 ? i - 1 : 0];
      Vec3 side = glm::cross(kWorldUp, Vec3(along.x, 0, along.z));
      // Neighbours at the same place, or one straight above the other, give no direction on the
      // ground; normalising would then divide by zero.
      side = glm::length(side) > 1e-5f ? glm::normalize(side) : kRight;
      // The width changes by point index, not by distance: from 4 to 2 over three points, the
      // middle one is 3 wide. There are at least two points, as readFrame leaves out shorter
      // lines.
      const float f = static_cast<float>(i) / static_cast<float>(p.size() - 1);
      const float half = lerp(line.startWidth, line.endWidth, f) / 2;
      const Vec3 centre = p[i] + Vec3(0, 0.1f, 0);
      v.push_back({centre - side * half, kWorldUp, {0, 0}});
      v.push_back({centre + side * half, kWorldUp, {0, 0}});
      if (i > 0) {
        // Point i owns vertices 2i and 2i + 1. At i = 1, b is 2 and the quad is made of triangles
        // (0, 1, 3) and (0, 3, 2).
        const auto b = static_cast<unsigned>(2 * i);
        idx.insert(idx.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
      }
    }
    drawTriangles(line.color);
  }
}

// The driven vehicle on the mini-map: an arrowhead at its place pointing its way, its dark
// outline keeping it clear on any ground or route line. Drawn over everything else there.
void SceneRenderer::drawMiniMapMarker() {
  const MiniMapView& m = frame_.miniMap;
  if (!m.heading) return;
  // The heading turned a quarter to the right on the ground: (0, 0, 1) gives (1, 0, 0).
  const Vec3 ahead = *m.heading, side(ahead.z, 0, -ahead.x);
  const Vec3 at = m.centre + Vec3(0, 100, 0);  // above the roofs, under the mini-map's eye
  const float length = m.viewSize * kMarkerShare;
  // Corners run tip, right tail, notch, left tail. For a view 160 wide the length is 14.4: the tip
  // lies 8.64 ahead, the tails 5.76 behind and 5.76 to each side, the notch 2.16 behind. The shape
  // is concave, so it is split along the line from tip to notch. `grow` pushes the corners
  // outwards for the outline.
  const auto arrow = [&](float grow, Color color) {
    auto& v = gl_->lineVertices;
    v.clear();
    for (const Vec3 corner :
         {ahead * (0.6f * length + grow),
          -ahead * (0.4f * length + grow * 0.5f) + side * (0.4f * length + grow),
          -ahead * (0.15f * length + grow * 0.5f),
          -ahead * (0.4f * length + grow * 0.5f) - side * (0.4f * length + grow)})
      v.push_back({at + corner, kWorldUp, {0, 0}});
    gl_->lineIndices = {0, 1, 2, 0, 2, 3};
    drawTriangles(color);
  };
  // drawMiniMap has switched depth testing off, so the fill covers the outline only because it
  // comes second.
  arrow(m.viewSize * 0.012f, kMarkerOutline);
  arrow(0, kMarkerFill);
}

// Draws the triangles in `lineVertices` and `lineIndices` in one flat colour.
void SceneRenderer::drawTriangles(Color color) {
  const auto& v = gl_->lineVertices;
  const auto& idx = gl_->lineIndices;
  // The vertex array already points at these two buffers, so refilling them is enough. The index
  // count comes from `idx`, since m.count still describes the mesh uploaded first.
  GpuMesh& m = mesh(kLineMesh);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)),
               idx.data(), GL_STREAM_DRAW);
  // The vertices are already in world space, hence the identity matrix. The colour's own alpha is
  // ignored.
  const Instance one{Mat4(1), {color.r, color.g, color.b, 1}, {0, 0, 0, 0}};
  glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (GLuint col = 0; col < 4; ++col)
    glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(col * sizeof(Vec4)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, uvOffset)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture(""));
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr,
                          1);
  ++drawCalls_;
  glBindVertexArray(0);
}

// Switches to the mesh program and sets all its uniforms, so it must run before the drawBatches or
// drawLines calls that depend on them. Mesh textures use unit 0 and the shadow map unit 1.
void SceneRenderer::setLighting(const Mat4& viewProj, Vec3 eye, const Mat4& lightViewProj,
                                bool flat) {
  const GLuint p = gl_->mesh;
  glUseProgram(p);
  setMat(p, "uViewProj", viewProj);
  setMat(p, "uLightViewProj", lightViewProj);
  glUniform1f(at(p, "uTexelMetres"), kTexelMetres);
  glUniform1i(at(p, "uTexture"), 0);
  glUniform1i(at(p, "uShadow"), 1);
  glUniform1i(at(p, "uFlat"), flat);
  // Without a sun, or with shadows off, drawShadowMap returns early and the map holds nothing for
  // this frame.
  glUniform1i(at(p, "uShadows"), options_.shadows && frame_.sunDirection.has_value());
  setVec3(p, "uSunDirection", frame_.sunDirection.value_or(Vec3(0, -1, 0)));
  setVec3(p, "uSunColor", frame_.sunColor);
  setVec3(p, "uAmbient", frame_.ambient);
  setVec3(p, "uFogColor", frame_.fogColor);
  glUniform2f(at(p, "uFogRange"), options_.fogStart, options_.fogEnd);
  setVec3(p, "uCameraPosition", eye);
  // The lights nearest the camera.
  auto lights = frame_.lights;
  // Sorts a copy, so frame_ keeps its order. With six lights, the two farthest from the eye are
  // left out.
  std::sort(lights.begin(), lights.end(), [&](const LocalLight& a, const LocalLight& b) {
    return distance(a.position, eye) < distance(b.position, eye);
  });
  const int count = std::min(static_cast<int>(lights.size()), kMaxLights);
  glUniform1i(at(p, "uLightCount"), count);
  for (int i = 0; i < count; ++i) {
    const LocalLight& l = lights[static_cast<std::size_t>(i)];
    const std::string n = std::to_string(i);
    glUniform4f(at(p, ("uLightPosition[" + n + "]").c_str()), l.position.x, l.position.y,
                l.position.z, l.range);
    glUniform4f(at(p, ("uLightDirection[" + n + "]").c_str()), l.direction.x, l.direction.y,
                l.direction.z, l.cosHalfAngle);
    setVec3(p, ("uLightColor[" + n + "]").c_str(), l.color);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gl_->shadowMap);
}

// Renders the world's depth as the sun sees it and returns the matrix used, or leaves
// lightViewProj untouched when there is no sun or shadows are off. Lines cast no shadow.
void SceneRenderer::drawShadowMap(Mat4& lightViewProj) {
  if (!options_.shadows || !frame_.sunDirection) return;
  const Vec3 dir = glm::normalize(*frame_.sunDirection);
  const CameraView& cam = frame_.camera;
  // The covered square is 140 m wide and centred 42 m ahead of the camera, so most of it falls in
  // view instead of behind.
  const Vec3 focus = cam.position + (cam.rotation * kForward) * (kShadowExtent * 0.6f);
  // With the sun almost overhead, the world's up would be nearly parallel to the view direction
  // and lookAt could not build its axes.
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kWorldUp;
  // The light's eye sits 200 m back from the focus and the projection reaches from 1 to 400 m, so
  // casters up to 199 m towards the sun are caught.
  const Mat4 view = glm::lookAtLH(focus - dir * 200.f, focus, up);
  const Mat4 proj =
      glm::orthoLH_NO(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1.f, 400.f);
  lightViewProj = proj * view;
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFramebuffer);
  glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the sun, so that lit surfaces do not shadow
  // themselves through rounding.
  glPolygonOffset(2, 4);
  glUseProgram(gl_->shadow);
  setMat(gl_->shadow, "uViewProj", lightViewProj);
  drawBatches(false, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Depth first, then each pixel shaded once; the sky only where nothing stands. Straight onto the
// screen, unless the lens filter is to bend the picture afterwards.
void SceneRenderer::drawWorld(int width, int height, const Mat4& lightViewProj) {
  const CameraView& cam = frame_.camera;
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 5.f, 150.f)),
                                          aspect, 0.1f, 1000.f);
  gl_->eye = cam.position;
  gl_->viewProj = proj * viewOf(cam.position, cam.rotation);
  if (cam.lens) {
    gl_->scene.resize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->scene.framebuffer);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // The shading pass meets depths equal to those laid down first, which GL_LESS would reject. This
  // holds only while the shadow and mesh programs compute positions in the same way.
  glDepthFunc(GL_LEQUAL);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUseProgram(gl_->shadow);
  // The shadow program serves as the depth-only pass here, given the camera's matrix instead of
  // the sun's.
  setMat(gl_->shadow, "uViewProj", gl_->viewProj);
  drawBatches(false, true);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_FALSE);
  setLighting(gl_->viewProj, cam.position, lightViewProj, false);
  drawBatches(false, false);
  setLighting(gl_->viewProj, cam.position, lightViewProj, true);
  drawLines(false);
  glUseProgram(gl_->sky);
  setMat(gl_->sky, "uInverseViewProj", glm::inverse(gl_->viewProj));
  setVec3(gl_->sky, "uCameraPosition", cam.position);
  setVec3(gl_->sky, "uSkyColor", frame_.skyColor);
  setVec3(gl_->sky, "uFogColor", frame_.fogColor);
  glBindVertexArray(gl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  // glClear obeys the depth mask: left off, the next clears of the mini-map, shadow map and screen
  // would keep old depths.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  // Drawn before drawPicture applies the lens, unlike the overlay, which draw() adds afterwards.
  drawCalls_ += ui_->draw(interface_.inView, width, height);
}

// Top-down over the vehicle being driven: the world flat-coloured, then the "MiniMap" layer over
// it.
void SceneRenderer::drawMiniMap() {
  if (!frame_.miniMap.shown) return;
  const MiniMapView& m = frame_.miniMap;
  const float half = m.viewSize / 2;
  const Vec3 eye = m.centre + Vec3(0, 300, 0);
  // Looking straight down, the world's up cannot serve as the up vector; kForward puts +Z at the
  // top of the map.
  const Mat4 view = glm::lookAtLH(eye, m.centre, kForward);
  // From 300 above the centre, this range takes in heights from 299 above it to 300 below.
  const Mat4 proj = glm::orthoLH_NO(-half, half, -half, half, 1.f, 600.f);
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->miniMap.framebuffer);
  glViewport(0, 0, kMiniMapPixels, kMiniMapPixels);
  glClearColor(0.15f, 0.17f, 0.2f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The other passes clear without setting a colour, so black is put back here and in
  // drawMiniMapCorner.
  glClearColor(0, 0, 0, 1);
  glEnable(GL_DEPTH_TEST);
  setLighting(proj * view, eye, Mat4(1), true);
  drawBatches(false, false);
  // From here on the order of drawing decides what lies on top: lines, then the layer's meshes,
  // then the marker.
  glDisable(GL_DEPTH_TEST);
  drawLines(true);
  drawBatches(true, false);
  drawMiniMapMarker();
  glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::drawPicture(int width, int height, double seconds) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  const GLuint p = gl_->picture;
  glUseProgram(p);
  glUniform1i(at(p, "uPicture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->emptyVao);
  // Without a lens the world is already on the screen and only the mini-map remains to be added.
  if (const auto& lens = frame_.camera.lens) {
    glUniform1i(at(p, "uLens"), 1);
    glUniform1f(at(p, "uTime"), static_cast<float>(seconds));
    glUniform2f(at(p, "uDropSize"), std::max(lens->dropSizeX, 0.f), std::max(lens->dropSizeY, 0.f));
    glUniform1f(at(p, "uSpeed"), lens->speed);
    glUniform1f(at(p, "uAspect"), static_cast<float>(width) / static_cast<float>(height));
    glBindTexture(GL_TEXTURE_2D, gl_->scene.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
  }
  if (frame_.miniMap.shown) drawMiniMapCorner(width, height);
  glBindVertexArray(0);
}

// The top right corner, framed, sized and spaced as its canvas scales the interface, so that a
// frame laid out on that canvas fits it on every screen.
void SceneRenderer::drawMiniMapCorner(int width, int height) {
  const MiniMapView& m = frame_.miniMap;
  const Vec2 ref = glm::max(m.referenceResolution, Vec2(1, 1));
  // On a 1920 × 1080 screen with a 1280 × 720 reference the scale is 1.5. A screenSize of 0.3 then
  // gives 324 pixels, a margin of 27 and a border of 3, with the corner at (1569, 729), counted
  // from the bottom left as GL does.
  const float scale =
      std::min(static_cast<float>(width) / ref.x, static_cast<float>(height) / ref.y);
  const int size = static_cast<int>(m.screenSize * ref.y * scale);
  const int margin = std::max(static_cast<int>(ref.y / 40 * scale), 4);
  const int border = std::max(static_cast<int>(2.4f * scale), 2);
  const int x = width - size - margin, y = height - size - margin;
  // A clear ignores the viewport but respects the scissor box, so this paints just the frame's
  // rectangle, and the map then covers all but its border.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x - border, y - border, size + 2 * border, size + 2 * border);
  glClearColor(0.05f, 0.05f, 0.05f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 1);
  glDisable(GL_SCISSOR_TEST);
  glViewport(x, y, size, size);
  // The picture program is still in use from drawPicture and may have the lens switched on, which
  // would bend the map.
  glUniform1i(at(gl_->picture, "uLens"), 0);
  glBindTexture(GL_TEXTURE_2D, gl_->miniMap.color);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glViewport(0, 0, width, height);
}

// Copies the scene and interface for the next draw(), which then no longer reads those from the
// engine's objects.
void SceneRenderer::extract(int width, int height) {
  readFrame(engine_, frame_);
  readInterface(engine_, {std::max(width, 1), std::max(height, 1)}, interface_);
  extracted_ = true;
}

void SceneRenderer::draw(int width, int height, double seconds) {
  drawCalls_ = 0;
  width = std::max(width, 1), height = std::max(height, 1);
  if (!extracted_) extract(width, height);
  // An extracted frame is drawn once; a draw() without a fresh extract() reads the scene itself.
  extracted_ = false;
  if (!frame_.camera.found) {
    // No camera shown: look over the scene from above its middle.
    frame_.camera.position = {0, 60, -120};
    frame_.camera.rotation = quatFromEuler({25, 0, 0});
  }
  prepareBatches();
  Mat4 lightViewProj(1);
  drawShadowMap(lightViewProj);
  drawWorld(width, height, lightViewProj);
  drawMiniMap();
  drawPicture(width, height, seconds);
  drawCalls_ += ui_->draw(interface_.overlay, width, height);
}

// Reads the screen's framebuffer, bottom row first. Call it after draw() and before the buffers
// are swapped, since a swap may leave the back buffer undefined.
Picture SceneRenderer::readPixels(int width, int height) const {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  return p;
}

bool savePng(const Picture& picture, const std::string& file) {
  // Pictures are stored bottom row first; a PNG starts at the top.
  const int stride = picture.width * 4;
  // The flag is global to stb_image_write, so it is set back to 0 for other writers.
  stbi_flip_vertically_on_write(1);
  const int ok =
      stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(), stride);
  stbi_flip_vertically_on_write(0);
  return ok != 0;
}

}  // namespace rk::render
