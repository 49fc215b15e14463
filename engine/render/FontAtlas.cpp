/*
 * Turns UTF-8 labels into textured quads, drawing the glyphs they need into one square image. Text
 * is decoded to codepoints, measured and broken into lines, then placed; measuring and placing
 * both go through the glyph cache, which on a miss rasterises with stb_truetype into space found
 * by pack. New pixels set a changed flag that takeChanged hands over, so the image should be
 * fetched after the layouts that may add to it. Trimming empties the atlas and makes earlier
 * quads' texture coordinates stale, so it belongs before a round of layouts, not within one.
 */
#include "engine/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace rk::render {

// stb_truetype's info keeps a pointer into data, so the bytes must stay unchanged for as long as
// info is used.
struct FontAtlas::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float scaleFor(int pixelSize) const {
    // pixelSize is the size of the em, not of a line: ascent to descent may span more pixels than
    // that.
    return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  }
};

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr int kPadding = 1;  // empty pixels around each glyph: linear sampling stays inside it

// A file that cannot be opened gives an empty vector, which the constructor takes as a failure.
std::vector<unsigned char> readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isSpace(std::uint32_t c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    // A byte that cannot lead, or a sequence cut short by the end of the text, gives one
    // replacement and uses up one byte.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's own bits. For the bytes C3 A9, extra is 1, C3 & 1F is 3, and
    // 3 shifted by six with 29 added gives E9, an e with an acute accent.
    std::uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = ok && (b >> 6) == 2;
      c = (c << 6) | (b & 0x3F);
    }
    out.push_back(ok ? c : kReplacement);
    // After a broken sequence only the lead is passed over, so a good character inside it
    // survives: E2 82 41 gives two replacements and then A.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

FontAtlas::FontAtlas(const std::string& folder)
    : pixels_(static_cast<std::size_t>(kSize * kSize), 0) {
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    auto face = std::make_unique<Face>();
    face->data = readFile(folder + "/" + file);
    if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), 0)) {
      error_ = "the interface's font " + folder + "/" + file +
               " could not be read (install fonts-dejavu-core); labels are not drawn";
      // Both faces or none: faceFor and glyph index the second face whenever the list is not
      // empty.
      faces_.clear();
      return;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    faces_.push_back(std::move(face));
  }
}

// Defined here because unique_ptr needs Face to be complete when it destroys one.
FontAtlas::~FontAtlas() = default;

FontAtlas::Face* FontAtlas::faceFor(Text::Style style) {
  if (faces_.empty()) return nullptr;
  return faces_[style == Text::Style::Bold ? 1 : 0].get();
}

// Reading the flag clears it, so a single caller must act on each true.
bool FontAtlas::takeChanged() {
  const bool was = changed_;
  changed_ = false;
  return was;
}

// Does nothing until the current shelf starts three quarters of the way down. Past that, pointers
// got from glyph are dead as well.
void FontAtlas::trim() {
  if (shelfY_ < kSize * 3 / 4) return;
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  changed_ = true;
}

// Fills shelves left to right, each as tall as its tallest glyph so far; space left on earlier
// shelves is not revisited. On failure x and y are untouched, and a shorter glyph may still fit
// later.
bool FontAtlas::pack(int width, int height, int& x, int& y) {
  if (width > kSize || height > kSize) return false;
  if (shelfX_ + width > kSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = shelfHeight_ = 0;
  }
  if (shelfY_ + height > kSize) return false;
  x = shelfX_, y = shelfY_;
  shelfX_ += width;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

const FontAtlas::Glyph* FontAtlas::glyph(Face& face, int pixelSize, std::uint32_t codepoint) {
  const int style = &face == faces_[1].get() ? 1 : 0;
  // The key holds the codepoint asked for, not its substitute, so a character the font lacks is
  // also found at the next lookup.
  const auto key = std::make_tuple(style, pixelSize, codepoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const int cp = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint))
                     ? static_cast<int>(codepoint)
                     : static_cast<int>(kReplacement);
  const float scale = face.scaleFor(pixelSize);
  Glyph g;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face.info, cp, &advance, &bearing);
  g.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&face.info, cp, scale, scale, &x0, &y0, &x1, &y1);
  g.width = x1 - x0, g.height = y1 - y0;
  // The offset runs from the pen on the baseline to the bitmap's top left corner, with y
  // downwards: negative for what rises above the baseline.
  g.offsetX = x0, g.offsetY = y0;
  if (g.width > 0 && g.height > 0) {
    int x = 0, y = 0;
    // A glyph that finds no room is not cached, so it is tried again at the next request and can
    // succeed after a trim.
    if (!pack(g.width + 2 * kPadding, g.height + 2 * kPadding, x, y)) return nullptr;
    g.x = x + kPadding, g.y = y + kPadding;
    stbtt_MakeCodepointBitmap(&face.info, &pixels_[static_cast<std::size_t>(g.y * kSize + g.x)],
                              g.width, g.height, kSize, scale, scale, cp);
    changed_ = true;
  }
  return &glyphs_.emplace(key, g).first->second;
}

// Adds up advances without kerning, as layOut does for its lines. Measuring rasterises glyphs not
// yet cached, so it can change the atlas too.
float FontAtlas::width(const std::string& text, int pixelSize, Text::Style style) {
  Face* face = faceFor(style);
  if (!face) return 0;
  float w = 0;
  for (std::uint32_t c : decodeUtf8(text))
    if (const Glyph* g = glyph(*face, pixelSize, c)) w += g->advance;
  return w;
}

std::vector<GlyphQuad> FontAtlas::layOut(const UiLabel& label) {
  std::vector<GlyphQuad> quads;
  Face* face = faceFor(label.style);
  if (!face) return quads;
  const int px = label.pixelSize;
  const float scale = face->scaleFor(px);
  const auto advanceOf = [&](std::uint32_t c) {
    const Glyph* g = glyph(*face, px, c);
    return g ? g->advance : 0.f;
  };

  // Lines: a new one at each line break and, when wrapping, before a word that would pass the
  // rectangle's right edge (a word longer than the width keeps a line of its own).
  const std::vector<std::uint32_t> text = decodeUtf8(label.text);
  // A half-open range of indices into the decoded text, not into the label's bytes.
  struct Line {
    std::size_t from = 0, to = 0;
    float width = 0;
  };
  std::vector<Line> lines{{}};
  const float limit = label.rect.size.x;
  bool wrapped = false;  // the last line began at a wrap: its leading spaces are dropped
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      lines.push_back({i + 1, i + 1, 0});
      wrapped = false;
      ++i;
      continue;
    }
    // A token: one space, or a word up to the next space or line break.
    std::size_t end = i + 1;
    if (!isSpace(text[i]))
      while (end < text.size() && text[end] != '\n' && !isSpace(text[end])) ++end;
    float tokenWidth = 0;
    for (std::size_t k = i; k < end; ++k) tokenWidth += advanceOf(text[k]);
    Line* line = &lines.back();
    if (isSpace(text[i]) && wrapped && line->to == line->from) {
      line->from = line->to = end;
      i = end;
      continue;
    }
    // With a limit of 100, a line of 80 ending in a space 5 wide and a word of 30 come to 110: the
    // line is cut back to 75 and the word starts the next.
    if (label.wrap && !isSpace(text[i]) && line->to > line->from &&
        line->width + tokenWidth > limit) {
      // The full line's trailing spaces do not count towards its width.
      while (line->to > line->from && isSpace(text[line->to - 1])) {
        line->width -= advanceOf(text[line->to - 1]);
        --line->to;
      }
      lines.push_back({i, i, 0});
      wrapped = true;
      // push_back may have moved the lines, so the old pointer cannot be used.
      line = &lines.back();
    }
    line->to = end;
    line->width += tokenWidth;
    i = end;
  }

  const float lineHeight = static_cast<float>(face->ascent - face->descent + face->lineGap) * scale;
  // The gap counts between lines only, so the last one's is taken off; descent is negative below
  // the baseline, which is why it is subtracted above.
  const float textHeight =
      lineHeight * static_cast<float>(lines.size()) - static_cast<float>(face->lineGap) * scale;
  const int align = static_cast<int>(label.alignment);
  // Alignments count row by row, three to a row: 5 gives column 2 and row 1, the right edge at
  // middle height. Column or row over 2 is the share of the free space put before the text.
  const int column = align % 3, row = align / 3;
  const ScreenRect& r = label.rect;
  float top = r.min.y + (r.size.y - textHeight) * static_cast<float>(row) / 2;
  for (const Line& line : lines) {
    const float baseline = std::round(top + static_cast<float>(face->ascent) * scale);
    float pen = std::round(r.min.x + (r.size.x - line.width) * static_cast<float>(column) / 2);
    for (std::size_t k = line.from; k < line.to; ++k) {
      const Glyph* g = glyph(*face, px, text[k]);
      // Skipped without moving the pen, matching the zero advance it was measured with.
      if (!g) continue;
      if (g->width > 0) {
        // Only the drawn position is rounded; the pen keeps its fraction, so errors do not add up.
        // Advances of 7.4 from 0 put glyphs at 0, 7 and 15.
        const Vec2 at(std::round(pen) + static_cast<float>(g->offsetX),
                      baseline + static_cast<float>(g->offsetY));
        const float inv = 1.f / static_cast<float>(kSize);
        quads.push_back({at, at + Vec2(g->width, g->height), Vec2(g->x, g->y) * inv,
                         Vec2(g->x + g->width, g->y + g->height) * inv});
      }
      pen += g->advance;
      // Kerning comes in font units, hence the scale, and applies only between neighbours on the
      // same line.
      if (k + 1 < line.to)
        pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                   &face->info, static_cast<int>(text[k]), static_cast<int>(text[k + 1]))) *
               scale;
    }
    top += lineHeight;
  }
  return quads;
}

}  // namespace rk::render
