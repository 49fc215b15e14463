#pragma once
// The window tests' fixture: a window of a given size onto a physics test's engine under the
// virtual display CTest starts (tests/window/xvfb.sh), and saved frames read back as pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/window/GameView.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "tests/CaseName.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/window/SavedFrame.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {

namespace fs = std::filesystem;
using rk::Vec3;

inline constexpr int kWidth = 320, kHeight = 180;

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
