#pragma once
// Draws the interface's elements into the current framebuffer with OpenGL 3.3: the procedural
// shapes and the font atlas's glyphs in one draw call per layer. Needs a current OpenGL context
// for its whole life.

#include <memory>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/UiView.h"

namespace rk::render {

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Draws `elements` in order over the framebuffer bound now (`width` × `height` pixels). Returns
  // the draw calls made.
  int draw(const std::vector<UiElement>& elements, int width, int height);
  FontAtlas& font() { return font_; }

 private:
  struct Vertex;
  void addQuad(const UiQuad& q);
  void addLabel(const UiLabel& label);

  FontAtlas font_;
  unsigned program_ = 0, vao_ = 0, buffer_ = 0, atlas_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace rk::render
