// The horn of every driving scene as the game registers it: the driving interface's horn button
// plays the scene's horn, the pause leaves it to the muted volume and the resume silences it.
#include "app/host/GameScenes.h"
#include "app/play/CareerSelection.h"
#include "platform/Ui.h"
#include "state/sceneNames.h"
#include "tests/CaseName.h"
#include "tests/rides/RideHarness.h"

namespace rktest {
namespace {

// Runs on the scenes the game itself registers, so the buttons are found by path and the wiring
// between button and command is tested too. The main menu is registered as an empty scene.
class HornButtonTest : public RideHarness, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    // The stored values are written before startEngine, so they are in place when the scenes are
    // built.
    store.setInt("cash", 1000);
    store.setInt("currentPlayer", 0);
    startEngine("", [](rk::Engine& e) {
      rickshaw::app::addGameScenes(e);
      e.scenes().add(rickshaw::scene::mainmenu, [](rk::Engine&) {});
    });
  }
  // Goes through the button's own press() instead of calling the controller. The ASSERT leaves
  // only this helper, so the test carries on after a missing button.
  void press(const std::string& path) {
    auto button = at(path).getComponent<rk::Button>();
    ASSERT_TRUE(button) << path;
    EXPECT_TRUE(button->press()) << path;
  }
};

TEST_P(HornButtonTest, TheHornButtonPlaysTheHornAndTheResumeStopsIt) {
  const std::string scene = GetParam();
  rickshaw::play::selectCareerLevel(scene, 0);
  loadScene(scene);
  // Skipping the intro leads to the hand-over, and the horn button shows only afterwards, hence
  // the two waits in this order.
  level().skip();
  until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  until([&] { return shown("Canvas/gamePlayPanel/hornBtn"); }, "the horn button", 5);
  const rk::AudioSource& horn = *level().horn;
  EXPECT_FALSE(horn.isPlaying());

  press("Canvas/gamePlayPanel/hornBtn");
  EXPECT_TRUE(horn.isPlaying());
  EXPECT_EQ(horn.clip, "horn");
  runner.runFor(0.2);
  EXPECT_TRUE(horn.isPlaying()) << "nothing else stops it";

  // Pausing only sets the global volume to 0. The horn is stopped by the resume; without that it
  // would be heard again as soon as the volume returned.
  press("Canvas/gamePlayPanel/pauseBtn");
  EXPECT_EQ(engine.audio().globalVolume, 0) << "paused: heard by no one";
  press("Canvas/pausePanel/resumeBtn");
  EXPECT_FALSE(horn.isPlaying());
  EXPECT_TRUE(shown("Canvas/gamePlayPanel/hornBtn"));

  press("Canvas/gamePlayPanel/hornBtn");
  EXPECT_TRUE(horn.isPlaying()) << "and it sounds again after the resume";
}

INSTANTIATE_TEST_SUITE_P(DrivingScenes, HornButtonTest,
                         ::testing::Values("city", "highway", "offroad"),
                         [](const auto& param) { return caseName(param.param); });

}  // namespace
}  // namespace rktest
