/*
 * Builds the driving scenes in code and moves the level tests through them. SetUp registers one
 * builder for the city, highway, offroad and race scenes and boots the host; play() then requests
 * a scene and runs the frame in which the builder creates the objects and wires them into the
 * controller's fields. The builder runs again on each load and reads sceneFill and moreScene at
 * that moment, so a test sets them before play(). The waiting helpers run frames until a condition
 * holds and report a failure when it does not.
 */
#include "tests/level/LevelFixture.h"

#include <unistd.h>

#include <utility>

#include "intro/driverScript.h"
#include "level/continueRing.h"
#include "level/lookAtObj.h"
#include "state/sceneNames.h"

namespace rktest {
namespace {

// Objects start inactive unless asked otherwise, so a test that finds one visible knows that the
// code under test switched it on.
rk::Ref<rk::SceneObject> child(rk::Engine& e, rk::SceneObject& parent, const char* name,
                               bool active = false) {
  rk::SceneObject& o = e.createObject(name, &parent);
  o.setActive(active);
  return o;
}

// Returns the component instead of the object, for controller fields that hold an image, a text or
// the like.
template <class T>
rk::Ref<T> childWith(rk::Engine& e, rk::SceneObject& parent, const char* name, bool active) {
  return child(e, parent, name, active)->addComponent<T>();
}

// The driver's intro with every object it shows and hides; the driver object itself goes when the
// intro ends, so the rest lives beside it.
void buildIntro(rk::Engine& e) {
  rk::SceneObject& props = e.createObject("intro");
  rk::SceneObject& driver = e.createObject("driver");
  driver.addComponent<rk::NavAgent>();
  auto& intro = driver.addComponent<rickshaw::driverScript>();
  intro.myAnim = driver.addComponent<rk::Animator>();
  intro.ringSource = driver.addComponent<rk::AudioSource>();
  intro.cam = child(e, props, "introCam", true);
  // Each pair joins a pointer to a driverScript member with an object name, and intro.*slot
  // assigns through it. Only the first pair spells out its type and the others follow it, so a
  // member of another type needs its own line.
  for (auto [slot, name] : {std::pair{&rickshaw::driverScript::cellPhone, "cellPhone"},
                            {&rickshaw::driverScript::phoneLight, "phoneLight"},
                            {&rickshaw::driverScript::fuelPoint, "fuelPoint"},
                            {&rickshaw::driverScript::bgImg, "bgImg"},
                            {&rickshaw::driverScript::text1, "text1"},
                            {&rickshaw::driverScript::text2, "text2"},
                            {&rickshaw::driverScript::cam2, "seatingCam"},
                            {&rickshaw::driverScript::sittingDriver, "sittingDriver"},
                            {&rickshaw::driverScript::screenPhone, "screenPhone"},
                            {&rickshaw::driverScript::hand, "hand"}})
    intro.*slot = child(e, props, name);
}

}  // namespace

void buildDrivingScene(rk::Engine& e, float fill) {
  auto& g = e.createObject("gameplay").addComponent<rickshaw::gameplay>();
  // The scene name is already that of the scene being built. A race has no intro, which is why its
  // rickshaw is shown straight away.
  if (e.sceneName() != rickshaw::scene::multiPlayer) buildIntro(e);

  rk::SceneObject& canvas = e.createObject("Canvas");
  g.myCanvas = canvas.addComponent<rk::Canvas>();
  g.miniMapCanvas = e.createObject("MiniMapCanvas").addComponent<rk::Canvas>();
  g.completePanel = child(e, canvas, "completePanel");
  g.failPanel = child(e, canvas, "failPanel");
  // The fail panel carries the level text itself, so the text is visible exactly when the panel
  // is.
  g.failLevelTxt = g.failPanel->addComponent<rk::Text>();
  g.pausePanel = child(e, canvas, "pausePanel");
  g.gamePlayPanel = child(e, canvas, "gamePlayPanel", true);
  g.gamePlayAnimator = g.gamePlayPanel->addComponent<rk::Animator>();
  g.fuelImg = childWith<rk::Image>(e, *g.gamePlayPanel, "fuel", true);
  g.fuelImg->fillAmount = fill;
  g.fuelWarning = child(e, *g.gamePlayPanel, "fuelWarning");
  g.skipBtn = child(e, canvas, "skipBtn");
  g.freeModeFailPanel = child(e, canvas, "freeModeFailPanel");
  g.continuePanel = child(e, canvas, "continuePanel");
  g.continueImg = childWith<rk::Image>(e, *g.continuePanel, "ring", true);
  // The ring component and the controller share this one image, so what either changes is seen by
  // the other.
  g.continuePanel->addComponent<rickshaw::continueRing>().ring = g.continueImg;
  g.noCashPanel = child(e, canvas, "noCashPanel");
  g.loadingPanel = child(e, canvas, "loadingPanel");
  g.fadeOutImg = child(e, canvas, "fadeOut", true);
  g.victory = child(e, canvas, "victory");
  g.victoryLevelTxt = childWith<rk::Text>(e, *g.victory, "level", true);
  g.victoryJobTxt = childWith<rk::Text>(e, *g.victory, "praise", true);
  g.failEffect = child(e, canvas, "failEffect");

  rk::SceneObject& world = e.createObject("world");
  // Rickshaws, arrows and music clips are parallel lists: a stored currentPlayer of 3 selects
  // players[3] and "music3". They must keep the same length, and six entries match the valid range
  // 0 to 5.
  for (int i = 0; i < 6; ++i) {
    auto rickshaw = child(e, world, ("rickshaw" + std::to_string(i)).c_str());
    rickshaw->addComponent<rk::VehicleController>();
    g.players.push_back(rickshaw);
    g.directionArrow.push_back(child(e, world, ("arrow" + std::to_string(i)).c_str()));
    g.musicClips.push_back("music" + std::to_string(i));
  }
  // Ten levels give the indices 0 to 9, enough for the highest index the tests select.
  for (int i = 0; i < 10; ++i)
    g.levels.push_back(child(e, world, ("level" + std::to_string(i)).c_str()));
  g.freeModeLevel = child(e, world, "freeModeLevel");
  g.completeCam = child(e, world, "completeCam");
  g.musicObj = child(e, world, "music", true);
  g.musicSrc = g.musicObj->addComponent<rk::AudioSource>();
  g.horn = child(e, world, "horn", true)->addComponent<rk::AudioSource>();

  rk::SceneObject& camera = e.createObject("followCamera");
  g.followCamLens = camera.addComponent<rk::Camera>();
  g.followCam = camera.addComponent<rk::FollowCamera>();
  // The component is present but disabled, so it does not act on the camera until something
  // enables it.
  camera.addComponent<rickshaw::lookAtObj>().setEnabled(false);
}

// Needs a running test, since GoogleTest returns null for the current test outside one. The path
// is only cleared here and not created; the process id keeps parallel runs apart.
std::filesystem::path testFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Names of parameterised tests contain slashes, which would make nested folders:
  // "Caps/CompletionTest" becomes "Caps_CompletionTest".
  for (char& c : name)
    if (c == '/') c = '_';
  auto folder =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  return folder;
}

void LevelTest::SetUp() {
  rickshaw::host::addBootScene(engine);
  // The scenes are registered before boot. The builder captures the fixture and not a copy of the
  // gauge value, so a later change of sceneFill still counts for the next load.
  for (const char* scene : {rickshaw::scene::city, rickshaw::scene::highway,
                            rickshaw::scene::offroad, rickshaw::scene::multiPlayer})
    engine.scenes().add(scene, [this](rk::Engine& e) {
      buildDrivingScene(e, sceneFill);
      if (moreScene) moreScene(e);
    });
  // An empty main menu is enough for the commands that leave a level, which only need a scene of
  // that name to load.
  engine.scenes().add(rickshaw::scene::mainmenu, [](rk::Engine&) {});
  ASSERT_TRUE(host.boot(runner));  // the bridge's first frame: it asks for its adverts
}

void LevelTest::TearDown() {
  std::filesystem::remove_all(folder);
}

// loadScene only accepts the request; the frame after it performs the change. A failed ASSERT
// returns from this helper alone, so the calling test still goes on.
void LevelTest::play(const std::string& scene) {
  ASSERT_TRUE(engine.loadScene(scene));
  runner.frame();
  ASSERT_EQ(engine.sceneName(), scene);
}

std::vector<std::string> LevelTest::events() const {
  return host.events();
}

// A timeout is recorded without ending the test, and the text in what tells which of several waits
// ran out.
void LevelTest::runUntil(const std::function<bool()>& done, double maxRealSeconds,
                         const char* what) {
  if (!runner.runUntil(done, maxRealSeconds))
    ADD_FAILURE() << "not reached within " << maxRealSeconds << " s: " << what;
}

void LevelTest::watchVideoToItsEnd() {
  level().onWatchVideo();
  // Asks the bridge anew on each call, so the same check serves for the start and for the end. No
  // frame runs between the request and the first check, so the video has to be loaded beforehand.
  const auto onScreen = [&] { return bridge().network()->isShown(rk::adFormat::rewardedVideo); };
  ASSERT_TRUE(onScreen()) << "no rewarded video was shown";
  runUntil([&] { return !onScreen(); }, 20, "the end of the video");
}

}  // namespace rktest
