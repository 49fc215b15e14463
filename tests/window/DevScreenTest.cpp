// The developer screen in the game's window, under the virtual display: F1 opens its overlay and
// a second F1 closes it, read from the pixels of frames saved along the way.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/window/WindowCommand.h"
#include "engine/SqliteStore.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;

// Pixels of the PNG file in the rectangle that are as dark as the overlay's panels (Dear ImGui's
// dark style: a near-black window background).
int darkPanelPixels(const fs::path& file, int x0, int y0, int x1, int y1) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = stbi_load(file.c_str(), &w, &h, &channels, 3);
  if (!rgb) return -1;
  int n = 0;
  for (int y = y0; y < std::min(y1, h); ++y)
    for (int x = x0; x < std::min(x1, w); ++x) {
      const unsigned char* p = rgb + (y * w + x) * 3;
      n += p[0] < 40 && p[1] < 40 && p[2] < 40;
    }
  stbi_image_free(rgb);
  return n;
}

TEST(DevScreenTest, F1OpensTheOverlayAndASecondF1ClosesIt) {
  if (const char* file = std::getenv("RK_DISPLAY_FILE")) {
    std::ifstream in(file);
    std::string display;
    if (in >> display) ::setenv("DISPLAY", display.c_str(), 1);
  }
  const fs::path folder = fs::path(RK_FRAMES_DIR);
  fs::create_directories(folder);
  const fs::path before = folder / "devscreen-before.png", open = folder / "devscreen-open.png",
                 closed = folder / "devscreen-closed.png";
  rickshaw::window::WindowCommandOptions o;
  o.sceneFile = RK_SOURCE_DIR "/tests/rides/scenes/two_rides.json";
  o.unlockFirst = true;
  o.vsync = false;
  o.fixedFrame = 0.02;
  o.drawOnlySaved = true;
  o.keys = {{0.2, "F1"}, {0.5, "F1"}};
  o.screenshots = {{0.1, before.string()}, {0.3, open.string()}, {0.6, closed.string()}};
  rk::MemoryStore store;
  ASSERT_EQ(rickshaw::window::runWindow(o, store), 0);

  // The bridge's panel at the top left, its size as it first opens.
  const int x0 = 10, y0 = 10, x1 = 480, y1 = 310, area = (x1 - x0) * (y1 - y0);
  const int shut = darkPanelPixels(before, x0, y0, x1, y1);
  const int shown = darkPanelPixels(open, x0, y0, x1, y1);
  const int again = darkPanelPixels(closed, x0, y0, x1, y1);
  ASSERT_GE(shut, 0);
  EXPECT_LT(shut, area / 20);
  EXPECT_GT(shown, area / 2);
  EXPECT_LT(again, area / 20);
}

}  // namespace
}  // namespace rktest
