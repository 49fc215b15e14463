#pragma once
// The window tests' fixture: a window of a given size onto a physics test's engine under the
// virtual display CTest starts (tests/window/xvfb.sh), and saved frames read back as pixels.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/window/GameView.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "tests/CaseName.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {

namespace fs = std::filesystem;
using rk::Vec3;

inline constexpr int kWidth = 320, kHeight = 180;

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
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += match(at(x, y));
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

inline Frame readPng(const fs::path& file) {
  Frame f;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &f.width, &f.height, &channels, 3);
  if (data) f.rgb.assign(data, data + f.width * f.height * 3);
  stbi_image_free(data);
  return f;
}

class WindowTest : public PhysicsTest {
 protected:
  fs::path folder = fs::path(RK_FRAMES_DIR);
  std::unique_ptr<rk::window::GameView> view;

  void SetUp() override {
    useFixtureDisplay();
    fs::create_directories(folder);
  }

  // Opens the window on the started scene.
  void open(int width = kWidth, int height = kHeight) {
    rk::window::ViewOptions options;
    options.window = {.title = "window test", .width = width, .height = height, .vsync = false};
    options.render.shadowMapSize = 512;
    options.keyBindings = testKeyBindings();
    std::string error;
    view = rk::window::GameView::open(engine, options, error);
    ASSERT_TRUE(view) << error;
  }

  // Runs `count` frames of 1/50 s (the world's headless runner) and saves the last one under this
  // test's name.
  Frame frames(int count, const std::string& label) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path file = folder / (caseName(test->name()) + "-" + label + ".png");
    rk::window::LoopOptions loop;
    loop.frames = count - 1;
    if (count > 1) rk::window::runWindowLoop(*view, world.runner, loop);
    view->saveNextFrame(file.string());
    loop.frames = 1;
    rk::window::runWindowLoop(*view, world.runner, loop);
    EXPECT_TRUE(view->errors().empty());
    return readPng(file);
  }

  // A camera at `at` looking along `euler`.
  static rk::Camera& addCamera(rk::Engine& e, Vec3 at, Vec3 euler) {
    rk::SceneObject& o = place(e, "camera", at);
    o.transform().setEulerAngles(euler);
    return o.addComponent<rk::Camera>();
  }
  static std::shared_ptr<rk::Material> material(rk::Color color) {
    auto m = std::make_shared<rk::Material>();
    m->colors["_Color"] = color;
    return m;
  }
  static void pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
};

}  // namespace rktest
