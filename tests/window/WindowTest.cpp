// The window under a virtual display: what is drawn, read from pixels of saved frames, and the
// keyboard driving the rickshaw. CTest starts Xvfb for these (tests/window/xvfb.sh).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/window/GameView.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;
using rk::Vec3;

constexpr int kWidth = 320, kHeight = 180;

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

Frame readPng(const fs::path& file) {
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
  void open() {
    rk::window::ViewOptions options;
    options.window = {.title = "window test", .width = kWidth, .height = kHeight, .vsync = false};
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
    const fs::path file = folder / (std::string(test->name()) + "-" + label + ".png");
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

TEST_F(WindowTest, TheSkyFollowsTheRenderSettingsWhenTheyChange) {
  std::shared_ptr<rk::Material> sky = material({});
  startScene([&](rk::Engine& e) {
    addCamera(e, {0, 2, 0}, {-60, 0, 0});  // looking up into the sky
    sky->colors["_Tint"] = {0.9f, 0.1f, 0.1f, 1};
    e.renderSettings().skybox = sky;
  });
  open();
  Frame red = frames(2, "red");
  EXPECT_EQ(red.count({230, 25, 25}, 0, 0, kWidth, kHeight / 3), kWidth * kHeight / 3);
  sky->colors["_Tint"] = {0.1f, 0.8f, 0.2f, 1};
  Frame green = frames(1, "green");
  EXPECT_EQ(green.count({25, 204, 51}, 0, 0, kWidth, kHeight / 3), kWidth * kHeight / 3);
  // Night: the same tint, blended towards dark.
  sky->floats["_Blend"] = 1;
  Frame night = frames(1, "night");
  const Rgb top = night.at(kWidth / 2, 2);
  EXPECT_LT(top.g, 40) << top.r << " " << top.g << " " << top.b;
}

TEST_F(WindowTest, AHiddenObjectOrDisabledRendererIsNotDrawn) {
  rk::SceneObject* box = nullptr;
  rk::Renderer* renderer = nullptr;
  startScene([&](rk::Engine& e) {
    addCamera(e, {0, 1, -5}, {0, 0, 0});
    box = &place(e, "brightBox", {0, 1, 0});
    box->transform().setLocalScale({2, 2, 2});
    renderer = &box->addComponent<rk::Renderer>();
    renderer->mesh = "box";
    renderer->material = material({1, 0, 1, 1});
    e.renderSettings().ambientLight = {1, 1, 1, 1};
    e.renderSettings().meshes["box"].primitive = "cube";
  });
  open();
  const auto inMiddle = [&](const Frame& f) {
    return f.countWhere([](Rgb c) { return c.r > 90 && c.b > 90 && c.g < 30; },  // magenta
                        kWidth / 2 - 10, kHeight / 2 - 10, kWidth / 2 + 10, kHeight / 2 + 10);
  };
  EXPECT_EQ(inMiddle(frames(2, "shown")), 400);
  box->setActive(false);
  EXPECT_EQ(inMiddle(frames(1, "hidden")), 0);
  box->setActive(true);
  renderer->setEnabled(false);
  EXPECT_EQ(inMiddle(frames(1, "disabled")), 0);
  renderer->setEnabled(true);
  EXPECT_EQ(inMiddle(frames(1, "again")), 400);
}

TEST_F(WindowTest, TheRouteLineShowsOnTheMiniMapAndNotInTheMainView) {
  rk::SceneObject* canvas = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    addRickshaw(e, {0, 0.3f, 0});
    addCamera(e, {0, 8, -12}, {35, 0, 0});  // looking down the road the line runs along
    rk::SceneObject& line = place(e, "path", {0, 0, 0}, "path");
    line.setLayer("MiniMap");
    auto& l = line.addComponent<rk::LineRenderer>();
    l.startWidth = l.endWidth = 6;
    l.positions = {{0, 0, -20}, {0, 0, 0}, {0, 0, 30}};
    l.material = material({0, 1, 1, 1});
    canvas = &e.createObject("MiniMapCanvas");
    canvas->addComponent<rk::Canvas>();
    canvas->addComponent<rk::MiniMap>().viewSize = 80;
  });
  open();
  const Rgb cyan{0, 255, 255};
  const int map = static_cast<int>(kHeight * 0.3f) + 8;  // the corner, frame and margin included
  Frame f = frames(3, "shown");
  EXPECT_GT(f.count(cyan, kWidth - map, 0, kWidth, map, 20), 100) << "on the mini-map";
  EXPECT_EQ(f.count(cyan, 0, map, kWidth, kHeight, 20), 0) << "in the main view";
  canvas->getComponent<rk::Canvas>()->setEnabled(false);
  Frame off = frames(1, "canvasOff");
  EXPECT_EQ(off.count(cyan, 0, 0, kWidth, kHeight, 20), 0) << "with the mini-map's canvas off";
}

TEST_F(WindowTest, TheLensFilterChangesThePictureOnlyWhileEnabled) {
  rk::LensFilter* lens = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    rk::Camera& cam = addCamera(e, {0, 3, -10}, {10, 0, 0});
    lens = &cam.object().addComponent<rk::LensFilter>();
    lens->setEnabled(false);
    for (int i = -3; i <= 3; ++i) {
      rk::SceneObject& post = place(e, "post", {static_cast<float>(i) * 3, 1, 5});
      auto& r = post.addComponent<rk::Renderer>();
      r.mesh = "box";
      r.material = material({i % 2 ? 1.f : 0.1f, 0.3f, i % 2 ? 0.1f : 1.f, 1});
    }
  });
  open();
  const auto difference = [](const Frame& a, const Frame& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return static_cast<double>(sum) / static_cast<double>(a.rgb.size());
  };
  const Frame before = frames(2, "off");
  const Frame stillOff = frames(1, "stillOff");
  EXPECT_EQ(difference(before, stillOff), 0);
  lens->setEnabled(true);
  const Frame on = frames(1, "on");
  EXPECT_GT(difference(before, on), 2.0);
  lens->setEnabled(false);
  EXPECT_EQ(difference(before, frames(1, "offAgain")), 0);
}

TEST_F(WindowTest, HeldKeysDriveTheRickshawForwardAndTurnIt) {
  rk::VehicleController* car = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    car = &addRickshaw(e, {0, 0.3f, 0});
    addCamera(e, {0, 5, -10}, {20, 0, 0});
  });
  open();
  frames(50, "settled");  // on its springs
  const Vec3 start = car->transform().position();
  pushKey(SDLK_UP, true);
  frames(50, "throttle");  // one second held
  const Vec3 moved = car->transform().position();
  EXPECT_GT(moved.z - start.z, 1.0f) << "forward along +Z";
  EXPECT_LT(std::abs(moved.x - start.x), 0.3f);
  EXPECT_GT(car->controls.throttle, 0.99f);
  const float heading = car->transform().eulerAngles().y;
  pushKey(SDLK_d, true);  // steering right, throttle still held
  frames(50, "steering");
  const float turned = std::fmod(car->transform().eulerAngles().y - heading + 360.f, 360.f);
  EXPECT_GT(turned, 10.f);
  EXPECT_LT(turned, 180.f) << "to the right";
  pushKey(SDLK_UP, false);
  pushKey(SDLK_d, false);
  frames(1, "released");
  EXPECT_EQ(car->controls.throttle, 0);
  EXPECT_EQ(car->controls.steering, 0);
}

TEST_F(WindowTest, TheWheelViewsCameraSitsAtTheDriversSeat) {
  rk::VehicleController* car = nullptr;
  rk::FollowCamera* follow = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    car = &addRickshaw(e, {5, 0.3f, 2});
    car->transform().setEulerAngles({0, 90, 0});
    rk::SceneObject& cam = place(e, "followCamera", {0, 3, -6});
    cam.addComponent<rk::Camera>();
    follow = &cam.addComponent<rk::FollowCamera>();
    follow->mode = rk::FollowCamera::Mode::WheelView;
  });
  open();
  frames(10, "wheelView");
  const auto& drawn = view->renderer().lastFrame().camera;
  const Vec3 seat = Vec3(car->transform().localToWorld() * rk::Vec4(follow->wheelViewOffset, 1));
  EXPECT_LT(distance(drawn.position, seat), 0.05f);
  const Vec3 looking = drawn.rotation * rk::kForward;
  EXPECT_GT(glm::dot(looking, car->transform().forward()), 0.99f);
  follow->mode = rk::FollowCamera::Mode::ThirdPerson;
  frames(60, "thirdPerson");
  EXPECT_GT(distance(view->renderer().lastFrame().camera.position, car->transform().position()),
            4.f);
}

}  // namespace
}  // namespace rktest
