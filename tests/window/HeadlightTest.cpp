// The shipped city at dusk under the virtual display, read from the pixels of two saved frames of
// the same moment, one with a thing and one without: the spot light the day-night cycle turns on
// lights the road ahead; the free mode's direction arrow is seen from the follow camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/session/HeadlessSession.h"
#include "engine/SqliteStore.h"
#include "engine/window/GameView.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "tests/window/SavedFrame.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 640, kHeight = 360;

// The mean brightness (0 to 255, the three channels averaged) of the PNG file in the rectangle.
double brightness(const fs::path& file, int x0, int y0, int x1, int y1) {
  const Frame f = readPng(file);
  if (f.rgb.empty()) return -1;
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = f.at(x, y);
      sum += (p.r + p.g + p.b) / 3.0;
    }
  return sum / ((x1 - x0) * (y1 - y0));
}

// The pixels of the PNG file that are plainly yellow (the road markings' paint), anywhere.
int yellowPixels(const fs::path& file) {
  const Frame f = readPng(file);
  if (f.rgb.empty()) return -1;
  return f.countWhere([](Rgb p) { return p.r > p.b + 50 && p.g > p.b + 35; }, 0, 0, f.width,
                      f.height);
}

class HeadlightTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  rickshaw::session::HeadlessSession session{store, "headlight", 0.02, 1};
  std::unique_ptr<rk::window::GameView> view;
  fs::path folder = fs::path(RK_FRAMES_DIR);

  void SetUp() override {
    useFixtureDisplay();
    fs::create_directories(folder);
    std::vector<std::string> errors;
    ASSERT_TRUE(session.boot(RK_SOURCE_DIR "/assets/scenes/city.json",
                             rickshaw::session::VideoOutcome::finish, errors))
        << errors.front();
    rk::window::ViewOptions options;
    options.window = {
        .title = "headlight test", .width = kWidth, .height = kHeight, .vsync = false};
    options.keyBindings = testKeyBindings();
    options.playerDrives = false;
    std::string error;
    view = rk::window::GameView::open(session.engine(), options, error);
    ASSERT_TRUE(view) << error;
    ASSERT_TRUE(session.loadScene(error)) << error;
  }
  void driveOn() {
    session.frame();
    rickshaw::gameplay::instace->skip();
    for (int i = 0; i < 1500 && !shown("Canvas/gamePlayPanel/cameraBtn"); ++i) session.frame();
    ASSERT_TRUE(shown("Canvas/gamePlayPanel/cameraBtn"));
  }
  void TearDown() override {
    view.reset();
    fs::remove_all(testKeyBindings().parent_path());
  }
  bool shown(const std::string& path) {
    auto o = session.engine().findByPath(path);
    return o && o->activeInHierarchy();
  }
  fs::path save(const std::string& label) {
    const fs::path file = folder / ("headlight-" + label + ".png");
    session.frame();
    view->saveNextFrame(file.string());
    view->present();
    return file;
  }
};

TEST_F(HeadlightTest, AtDuskTheHeadlightLightsTheRoadAheadOfTheRickshaw) {
  rk::Engine& engine = session.engine();
  ASSERT_NO_FATAL_FAILURE(driveOn());
  // The wheel view: the road ahead from the driver's seat.
  ASSERT_TRUE(rk::tap(*engine.findByPath("Canvas/gamePlayPanel/cameraBtn")));
  for (int i = 0; i < 100; ++i) session.frame();
  const auto headlight = engine.findByPath("rickshaws/rickshaw0/headlight");
  ASSERT_TRUE(headlight && headlight->activeInHierarchy()) << "the day-night cycle turns it on";
  const auto light = headlight->getComponent<rk::Light>();
  EXPECT_EQ(light->kind, rk::Light::Kind::Spot);
  EXPECT_GT(light->intensity, 9);

  const fs::path on = save("on");
  headlight->setActive(false);
  const fs::path off = save("off");

  // The road a few metres ahead, below the horizon in the middle of the picture; the sky and the
  // buildings above it are not lit by a light that points down the road.
  const double roadOn = brightness(on, 220, 250, 420, 340);
  const double roadOff = brightness(off, 220, 250, 420, 340);
  const double skyOn = brightness(on, 280, 20, 360, 80);
  const double skyOff = brightness(off, 280, 20, 360, 80);
  ASSERT_GE(roadOff, 0);
  EXPECT_GT(roadOn, roadOff * 1.5 + 8) << "the road ahead is lit";
  EXPECT_NEAR(skyOn, skyOff, 1) << "the sky is not";
}

TEST_F(HeadlightTest, TheDirectionArrowOverTheRickshawIsSeenFromTheFollowCamera) {
  // The arrow turns toward the goal in free mode; here it is shown over a career level's rickshaw,
  // seen from the follow camera behind and above, the way a flat one showed as a line.
  ASSERT_NO_FATAL_FAILURE(driveOn());
  const auto arrow = session.engine().findByPath("rickshaws/rickshaw0/arrow");
  ASSERT_TRUE(arrow);
  arrow->setActive(true);
  const int with = yellowPixels(save("arrow-on"));
  arrow->setActive(false);
  const int without = yellowPixels(save("arrow-off"));
  ASSERT_GE(without, 0);
  EXPECT_GT(with - without, 120) << "a solid arrow, not a line at the horizon";
}

}  // namespace
}  // namespace rktest
