// The developer screen and the sound of both windowed commands, under the virtual display: F1
// opens the overlay and a second F1 closes it, read from the pixels of frames saved along the way;
// the window opens its sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/play/PlayRunner.h"
#include "app/session/HeadlessSession.h"
#include "app/window/DevScreen.h"
#include "app/window/SessionWindow.h"
#include "app/window/WindowCommand.h"
#include "engine/ScratchFolder.h"
#include "engine/SqliteStore.h"
#include "tests/window/SavedFrame.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;

// Pixels of the PNG file in the rectangle that are as dark as the overlay's panels (Dear ImGui's
// dark style: a near-black window background).
int darkPanelPixels(const fs::path& file, int x0, int y0, int x1, int y1) {
  const Frame f = readPng(file);
  if (f.rgb.empty()) return -1;
  return f.countWhere([](Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; }, x0, y0, x1, y1);
}

// Both windowed commands: the player's `rickshaw window` and the narrated `rickshaw play
// --window`.
class DevScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The commands write the key bindings in the config folder: the test's own, never the user's.
  void SetUp() override {
    useFixtureDisplay();
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  }
  rk::ScratchFolder config{"devscreen-config"};
  int run(const rickshaw::window::WindowCommandOptions& o) {
    rk::MemoryStore store;
    if (std::string(GetParam()) == "window") return rickshaw::window::runWindow(o, store);
    rickshaw::play::PlayOptions play;
    play.sceneFile = o.sceneFile;
    play.levels = rickshaw::play::LevelRange{0, 0};
    play.unlockFirst = true;
    play.frameSeconds = o.fixedFrame;
    return rickshaw::window::runPlayInWindow(play, store, 1, o);
  }
};

TEST_P(DevScreenTest, F1OpensTheOverlayAndASecondF1ClosesIt) {
  const fs::path folder = fs::path(RK_FRAMES_DIR);
  fs::create_directories(folder);
  const std::string name = std::string("devscreen-") + GetParam();
  const fs::path before = folder / (name + "-before.png"), open = folder / (name + "-open.png"),
                 closed = folder / (name + "-closed.png");
  rickshaw::window::WindowCommandOptions o;
  o.sceneFile = RK_SOURCE_DIR "/tests/rides/scenes/two_rides.json";
  o.unlockFirst = true;
  o.vsync = false;
  o.fixedFrame = 0.02;
  o.drawOnlySaved = true;
  o.keys = {{0.2, "F1"}, {0.5, "F1"}};
  o.screenshots = {{0.1, before.string()}, {0.3, open.string()}, {0.6, closed.string()}};
  ASSERT_EQ(run(o), 0);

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

INSTANTIATE_TEST_SUITE_P(Commands, DevScreenTest, ::testing::Values("window", "play"),
                         [](const auto& command) { return std::string(command.param); });

#ifdef RK_HAS_SOUND
// The window both commands open is heard: OpenAL Soft's null device stands in for a sound card.
TEST(SessionWindowTest, TheGameIsHeardWhenASoundDeviceOpens) {
  useFixtureDisplay();
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  rk::MemoryStore store;
  rickshaw::session::HeadlessSession session(store, "window-sound");
  std::vector<std::string> errors;
  ASSERT_TRUE(session.boot(RK_SOURCE_DIR "/tests/rides/scenes/two_rides.json",
                           rickshaw::session::VideoOutcome::finish, errors));
  rk::window::ViewOptions options;
  options.window = {.title = "sound test", .width = 320, .height = 180, .vsync = false};
  options.keyBindings = testKeyBindings();
  std::string error;
  auto window = rickshaw::window::SessionWindow::open(session, options, error);
  ::unsetenv("ALSOFT_DRIVERS");
  ASSERT_TRUE(window) << error;
  EXPECT_TRUE(window->heard());
  EXPECT_FALSE(window->devScreen().isOpen());
  window->view().present();
  window->afterFrame();
  fs::remove_all(options.keyBindings.parent_path());
}
#endif

}  // namespace
}  // namespace rktest
