// The driving interface's commands: pause and resume, the steering style, the camera views and
// the rate link.
#include "state/sceneNames.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

namespace scene = rickshaw::scene;
using Mode = rk::FollowCamera::Mode;

class PauseTest : public LevelTest, public ::testing::WithParamInterface<int> {};

// The parameter is the stored sound setting, where 0 means sound on and 1 means sound off.
TEST_P(PauseTest, PauseStopsTheGameAndResumeRestoresTheSoundSetting) {
  const int sound = GetParam();
  store.setInt(rickshaw::key::sound, sound);
  play(scene::city);
  // The horn has to be sounding before the pause, otherwise the last check would pass without the
  // resume stopping anything.
  level().horn->play();
  level().onPause();
  EXPECT_TRUE(shown(level().pausePanel));
  EXPECT_FALSE(shown(level().gamePlayPanel));
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 0);

  level().onResume();
  EXPECT_FALSE(shown(level().pausePanel));
  EXPECT_TRUE(shown(level().gamePlayPanel));
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  // The resume works the volume out from the setting: 0 gives volume 1, while 1 keeps it at 0, so
  // pausing never turns on sound the player has switched off.
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, sound == 0 ? 1 : 0);
  EXPECT_FALSE(level().horn->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, PauseTest, ::testing::Values(0, 1));

TEST_F(LevelTest, TheSteeringButtonSwitchesBetweenTouchAndTilt) {
  using Style = rk::SteeringStyle;
  // The steering style is a static shared by all tests in the process, so it is saved here and put
  // back at the end.
  const Style before = rk::VehicleController::steeringStyle;
  play(scene::city);
  // Starting from each style in turn covers both directions of the switch, and the second press
  // must lead back to the start.
  for (Style first : {Style::TouchScreen, Style::Tilt}) {
    rk::VehicleController::steeringStyle = first;
    level().changeControl();
    EXPECT_NE(rk::VehicleController::steeringStyle, first);
    level().changeControl();
    EXPECT_EQ(rk::VehicleController::steeringStyle, first);
  }
  rk::VehicleController::steeringStyle = before;
}

// A snapshot of what a press may change. The defaulted comparison is exact even for the floats,
// which works because the views use assigned values such as 8 and 2.5 and not computed ones.
struct View {
  Mode mode;
  float distance, height;
  bool lensFlare;
  friend bool operator==(const View&, const View&) = default;
};

class CameraViewTest : public LevelTest {
 protected:
  // The starting view is set after play(), so it overrides what the scene was built with before
  // the first press reads it.
  void startWith(float distance, float height) {
    play(scene::city);
    level().followCam->distance = distance;
    level().followCam->height = height;
  }
  View press() {
    level().changeCameraView();
    const rk::FollowCamera& cam = *level().followCam;
    return {cam.mode, cam.distance, cam.height, level().followCamLens->lensFlareLayer};
  }
};

// The wheel view keeps distance and height and only switches the mode and the lens flare; the far
// view is 8 by 3. The second round shows that the remembered close view is still 6 by 2.5 and was
// not overwritten by the far one.
TEST_F(CameraViewTest, FromTheCloseViewThePressesCycleWheelFarAndBack) {
  startWith(6, 2.5f);
  const View wheel{Mode::WheelView, 6, 2.5f, false};
  const View far{Mode::ThirdPerson, 8, 3, true};
  const View close{Mode::ThirdPerson, 6, 2.5f, true};
  for (const View& expected : {wheel, far, close, wheel, far, close}) EXPECT_EQ(press(), expected);
  EXPECT_FLOAT_EQ(level().camDis, 6);
  EXPECT_FLOAT_EQ(level().camHeight, 2.5f);
}

// 8.5 is already beyond the far view's 8, so no press starts the cycle, and camDis stays 0 because
// no close view is remembered.
TEST_F(CameraViewTest, ACameraThatStartsFartherThanTheFarViewNeverChanges) {
  startWith(8.5f, 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(press(), (View{Mode::ThirdPerson, 8.5f, 4, true}));
  EXPECT_FLOAT_EQ(level().camDis, 0);
}

// Without a configured page nothing is opened and the log names the missing setting. With one, the
// address must reach the device character for character, including signs a shell would expand.
TEST_F(LevelTest, RateUsOpensTheStorePageOfTheSettings) {
  play(scene::city);
  level().rateUs();
  EXPECT_TRUE(engine.device().openedUrls().empty());
  EXPECT_TRUE(engine.log().contains(rickshaw::setting::storePage));

  const std::string page = "https://example.org/store/rickshaw?ref=game&x=$(id)";
  engine.settings().set(rickshaw::setting::storePage, page);
  level().rateUs();
  EXPECT_EQ(engine.device().openedUrls(), std::vector<std::string>{page});
}

}  // namespace
}  // namespace rktest
