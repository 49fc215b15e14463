#pragma once
// Texture pictures for the renderer, made without a graphics context: an image file through
// stb_image, or, where the catalog's file is not there, a picture made from the texture's name
// (road markings, windows, grass, paint), so that a scene draws before its artwork exists.

#include <cstdint>
#include <string>
#include <vector>

namespace rk::render {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the bottom up, as the renderer samples them
};

// The file when it reads as an image; else the made picture of `name`.
Picture loadOrMakePicture(const std::string& name, const std::string& file);
// The made picture: by words in the name ("road", "window", "brick", "grass", "paint"), else a
// plain light picture with a faint grain.
Picture makePicture(const std::string& name);

}  // namespace rk::render
