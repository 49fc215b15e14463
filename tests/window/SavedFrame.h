#pragma once
// A frame the window saved as PNG, read back as pixels (no window needed to read one).
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace rktest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A saved frame, read back from its PNG file.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // (0, 0) is the top left corner.
  Rgb at(int x, int y) const {
    const auto* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return {p[0], p[1], p[2]};
  }
  template <class Match>
  int countWhere(Match match, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < std::min(y1, height); ++y)
      for (int x = x0; x < std::min(x1, width); ++x) n += match(at(x, y));
    return n;
  }
  // Pixels in the rectangle whose colour is within `tolerance` of `want` on every channel.
  int count(Rgb want, int x0, int y0, int x1, int y1, int tolerance = 40) const {
    return countWhere(
        [&](Rgb c) {
          return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                 std::abs(c.b - want.b) <= tolerance;
        },
        x0, y0, x1, y1);
  }
};

// An empty frame (no pixels) when the file cannot be read.
inline Frame readPng(const std::filesystem::path& file) {
  Frame f;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &f.width, &f.height, &channels, 3);
  if (data)
    f.rgb.assign(data, data + f.width * f.height * 3);
  else
    f.width = f.height = 0;
  stbi_image_free(data);
  return f;
}

}  // namespace rktest
