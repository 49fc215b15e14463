/*
 * Supplies RGBA pictures for textures, decoded from an image file when that works and otherwise
 * painted from words found in the texture's name. The painted patterns depend only on pixel
 * position, through a hash rather than a random generator, so a name gives the same picture on
 * every run. Each pattern is a small shading function that paint calls once per pixel.
 */
#include "engine/render/TextureMaker.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace rk::render {
namespace {

// Only the name is lowered, so the word passed in must already be in lower case to match.
bool has(const std::string& name, const char* word) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(word) != std::string::npos;
}

// A small repeatable noise, 0 to 1.
float grain(int x, int y) {
  // Unsigned arithmetic wraps on overflow by definition, which the hash depends on; signed ints
  // here would be undefined behaviour.
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffu) / 255.f;
}

template <class Shade>
Picture paint(int size, Shade shade) {
  Picture p{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4))};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float rgb[3];
      shade(x, y, rgb);
      auto* px = &p.rgba[static_cast<std::size_t>((y * size + x) * 4)];
      // Clamping first keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 becomes
      // 128.
      for (int i = 0; i < 3; ++i)
        px[i] = static_cast<std::uint8_t>(std::clamp(rgb[i], 0.f, 1.f) * 255.f + 0.5f);
      px[3] = 255;
    }
  return p;
}

}  // namespace

Picture makePicture(const std::string& name) {
  // The first match wins, so the order of these tests matters: "painted wall" gets windows, not
  // the painted band.
  if (has(name, "road") || has(name, "asphalt"))
    // Grey asphalt with a dashed centre line along V.
    return paint(128, [](int x, int y, float* c) {
      const float g = 0.42f + 0.08f * grain(x, y);
      // The dash is three pixels wide (63 to 65), on for 16 rows and off for the next 16.
      const bool dash = std::abs(x - 64) < 2 && (y / 16) % 2 == 0;
      c[0] = dash ? 0.95f : g, c[1] = dash ? 0.9f : g, c[2] = dash ? 0.8f : g * 1.03f;
    });
  if (has(name, "window") || has(name, "brick") || has(name, "plaster") || has(name, "wall"))
    return paint(64, [](int x, int y, float* c) {
      // Each 16-pixel tile holds one 8 by 8 window, giving four by four over the picture.
      const bool window = (x % 16) >= 4 && (x % 16) < 12 && (y % 16) >= 5 && (y % 16) < 13;
      const float g = 0.9f + 0.1f * grain(x, y);
      c[0] = window ? 0.25f : g, c[1] = window ? 0.3f : g, c[2] = window ? 0.38f : g;
    });
  if (has(name, "grass"))
    return paint(64, [](int x, int y, float* c) {
      const float g = grain(x, y);
      c[0] = 0.25f + 0.1f * g, c[1] = 0.5f + 0.2f * g, c[2] = 0.2f;
    });
  if (has(name, "paint"))
    // A painted body: light, with a darker band along its middle.
    return paint(64, [](int x, int y, float* c) {
      const float band = (y > 26 && y < 34) ? 0.7f : 1;
      c[0] = c[1] = c[2] = band * (0.95f + 0.05f * grain(x, y));
    });
  // Nearly white, so that the colour the mesh shader multiplies in shows almost unchanged.
  return paint(16,
               [](int x, int y, float* c) { c[0] = c[1] = c[2] = 0.93f + 0.07f * grain(x, y); });
}

Picture loadOrMakePicture(const std::string& name, const std::string& file) {
  std::error_code ignored;
  if (!file.empty() && std::filesystem::is_regular_file(file, ignored)) {
    int w = 0, h = 0, channels = 0;
    // OpenGL takes the first row as the bottom one, while stb_image gives the top row first. The
    // setting is global to stb_image and stays on for later loads.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 forces four channels whatever the file holds, which the size of the copy below
    // relies on.
    if (stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4)) {
      Picture p{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w * h * 4))};
      stbi_image_free(data);
      return p;
    }
  }
  // Reached for an empty path, a path that is not a regular file, or an image that fails to
  // decode.
  return makePicture(name);
}

}  // namespace rk::render
