#pragma once
// The interface's font: DejaVu Sans (Debian's fonts-dejavu) through stb_truetype, each glyph
// rasterised at the pixel size it is drawn at and kept in one greyscale atlas, and labels laid out
// in their rectangles (alignment, word wrapping). No graphics context needed: the renderer uploads
// the atlas when it changed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/UiView.h"

namespace rk::render {

struct GlyphQuad {
  Vec2 min{0, 0}, max{0, 0};      // screen pixels
  Vec2 uvMin{0, 0}, uvMax{0, 0};  // in the atlas
};

class FontAtlas {
 public:
  static constexpr int kSize = 2048;  // the atlas is kSize × kSize pixels

  // Reads the fonts from `folder`; without them labels lay out to nothing and error() says why.
  explicit FontAtlas(const std::string& folder = kSystemFolder);
  ~FontAtlas();
  static constexpr const char* kSystemFolder = "/usr/share/fonts/truetype/dejavu";

  // The glyphs of `label`, placed in its rectangle. Rasterises the ones not in the atlas yet.
  std::vector<GlyphQuad> layOut(const UiLabel& label);
  // The width in pixels of `text` on one line.
  float width(const std::string& text, int pixelSize, Text::Style style);

  const std::string& error() const { return error_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Whether pixels changed since the last call (then the renderer uploads them).
  bool takeChanged();
  // Starts the atlas over when it is mostly full (call between frames).
  void trim();

 private:
  struct Face;
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    int offsetX = 0, offsetY = 0;             // from the pen on the baseline
    float advance = 0;
  };
  const Glyph* glyph(Face& face, int pixelSize, std::uint32_t codepoint);
  bool pack(int width, int height, int& x, int& y);
  Face* faceFor(Text::Style style);

  std::vector<std::unique_ptr<Face>> faces_;
  std::map<std::tuple<int, int, std::uint32_t>, Glyph> glyphs_;  // style, pixel size, codepoint
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool changed_ = true;
  std::string error_;
};

// The codepoints of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

}  // namespace rk::render
