/*
 * Turns one layer of interface elements into a single triangle list and draws it over the
 * framebuffer bound at the time. A draw empties the vertex list, expands the elements in order
 * into six vertices per quad or glyph, refreshes the atlas texture if the font's pixels changed,
 * then uploads and draws the lot. Shape, corner, line and fill travel in the vertices, so shapes
 * and glyphs share one program and later elements blend over earlier ones.
 */
#include "engine/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/GlProgram.h"
#include "engine/render/Shaders.h"

namespace rk::render {

// Floats throughout; the attribute calls in the constructor must match it member by member. The
// six vertices of a quad repeat the same color, shape and size, so these stay constant across it
// while position and local vary.
struct UiRenderer::Vertex {
  Vec2 position;  // screen pixels
  Vec2 local;     // 0 to 1 across the quad; a glyph's atlas position
  Vec4 color;
  Vec4 shape;  // shape, corner, line width, fill method
  Vec3 size;   // the quad's pixels, the fill amount
};

UiRenderer::UiRenderer() {
  program_ = linkProgram(shaders::kUiVertex, shaders::kUiFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  const auto attribute = [&](GLuint index, GLint count, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, position));
  attribute(1, 2, offsetof(Vertex, local));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 4, offsetof(Vertex, shape));
  attribute(4, 3, offsetof(Vertex, size));
  glBindVertexArray(0);
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
  // Glyphs are drawn at the size they were rasterised at: nearest keeps them as sharp as made.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiRenderer::~UiRenderer() {
  glDeleteTextures(1, &atlas_);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void UiRenderer::addQuad(const UiQuad& q) {
  // A quad with no opacity or no area adds no vertices, so a layer of such quads ends in draw's
  // early return.
  if (q.color.a <= 0 || q.rect.size.x <= 0 || q.rect.size.y <= 0) return;
  const Vec4 color(q.color.r, q.color.g, q.color.b, q.color.a);
  const Vec4 shape(static_cast<float>(q.shape), q.corner, q.line, static_cast<float>(q.fill));
  const Vec3 size(q.rect.size, q.fillAmount);
  const Vec2 a = q.rect.min, b = q.rect.max();
  const Vertex corners[4] = {{a, {0, 0}, color, shape, size},
                             {{b.x, a.y}, {1, 0}, color, shape, size},
                             {b, {1, 1}, color, shape, size},
                             {{a.x, b.y}, {0, 1}, color, shape, size}};
  // Two triangles, 0-1-2 and 0-2-3, share the diagonal from a to b.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

void UiRenderer::addLabel(const UiLabel& label) {
  if (label.color.a <= 0) return;
  const Vec4 color(label.color.r, label.color.g, label.color.b, label.color.a);
  const Vec4 shape(static_cast<float>(Shape::Glyph), 0, 0, 0);
  for (const GlyphQuad& g : font_.layOut(label)) {
    const Vec3 size(g.max - g.min, 1);
    const Vertex corners[4] = {{g.min, g.uvMin, color, shape, size},
                               {{g.max.x, g.min.y}, {g.uvMax.x, g.uvMin.y}, color, shape, size},
                               {g.max, g.uvMax, color, shape, size},
                               {{g.min.x, g.max.y}, {g.uvMin.x, g.uvMax.y}, color, shape, size}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
  }
}

int UiRenderer::draw(const std::vector<UiElement>& elements, int width, int height) {
  vertices_.clear();
  // Trimming comes before any label is laid out, so the atlas positions stored in this frame's
  // vertices are taken after it.
  font_.trim();
  for (const UiElement& e : elements) {
    if (e.isLabel)
      addLabel(e.label);
    else
      addQuad(e.quad);
  }
  if (vertices_.empty()) return 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Asked after the labels are laid out, so a change to the atlas made by laying them out reaches
  // the texture before the draw call.
  if (font_.takeChanged()) {
    // The atlas has one byte per pixel and its rows are read without padding; GL's default
    // alignment of 4 is put back for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kSize, FontAtlas::kSize, GL_RED,
                    GL_UNSIGNED_BYTE, font_.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: half-opaque over a half-opaque pixel gives
  // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(glGetUniformLocation(program_, "uScreen"), static_cast<float>(width),
              static_cast<float>(height));
  glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  return 1;
}

}  // namespace rk::render
