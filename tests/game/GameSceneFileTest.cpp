// Scene files written against the game's own behaviours: a driving scene that sets up the
// controller, a fuel station and a few helpers binds every field named, and passes the scene
// contract; a field spelled otherwise is an error.
#include <gmock/gmock.h>

#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "fuel/fillerManChange.h"
#include "fuel/fuelFilling.h"
#include "level/continueRing.h"
#include "level/gameplay.h"
#include "level/lookAtObj.h"
#include "menu/typeWriter.h"
#include "platform/Engine.h"
#include "tests/scene/SceneFiles.h"

namespace rktest {
namespace {

using rk::scene::Json;

// In the calls below the outer braces of `components` make the array, the next ones a component
// object and the inner ones its key and value pairs.
Json named(const std::string& name, Json components = Json::array()) {
  return {{"name", name}, {"components", std::move(components)}};
}

// Paths from the scene's root: paths("arrow", 6) gives "level/arrow0" to "level/arrow5". Stem and
// count must match the objects that cityScene makes.
Json paths(const std::string& stem, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back("level/" + stem + std::to_string(i));
  return list;
}

// A city scene; its root stays hidden so that no behaviour starts: only the binding is looked at.
Json cityScene(Json pump, Json attendant) {
  // All objects gathered here end up as children of the one root, "level". The pump's and the
  // attendant's fields come from the caller, so that a test can spoil one field and keep the rest
  // of the scene valid.
  Json objects = Json::array();
  for (int i = 0; i < 6; ++i) {
    objects.push_back(named("rickshaw" + std::to_string(i)));
    objects.push_back(named("arrow" + std::to_string(i)));
  }
  for (int i = 0; i < 10; ++i) objects.push_back(named("career" + std::to_string(i)));
  Json clips = Json::array();
  for (int i = 0; i < 6; ++i) clips.push_back("music" + std::to_string(i));
  objects.push_back(named("hud", {{{"type", "Animator"}, {"states", "hud"}}}));
  objects.push_back(named("gauge", {{{"type", "Image"}, {"fillAmount", 0.3}}}));
  objects.push_back(named("pausePanel"));
  // Three components share this object, so the one path "level/followCamera" can fill fields of
  // different types: the controller's `followCam` gets the FollowCamera and its `followCamLens`
  // the Camera.
  objects.push_back(
      named("followCamera", {{{"type", "Camera"}},
                             {{"type", "FollowCamera"}, {"distance", 6}},
                             {{"type", "lookAtObj"}, {"target", "level/rickshaw0"}}}));
  objects.push_back(named("controller", {{{"type", "gameplay"},
                                          {"players", paths("rickshaw", 6)},
                                          {"directionArrow", paths("arrow", 6)},
                                          {"levels", paths("career", 10)},
                                          {"musicClips", clips},
                                          {"gamePlayAnimator", "level/hud"},
                                          {"fuelImg", "level/gauge"},
                                          {"pausePanel", "level/pausePanel"},
                                          {"followCam", "level/followCamera"},
                                          {"followCamLens", "level/followCamera"}}}));
  // The type is added here, so the callers' lists hold nothing but fields.
  pump["type"] = "fuelFilling";
  attendant["type"] = "fillerManChange";
  // The pump, the attendant and what they refer to are siblings under "station"; their relative
  // paths depend on that nesting.
  objects.push_back({{"name", "station"},
                     {"children",
                      {named("marker0", {{{"type", "Renderer"}, {"mesh", "box"}}}),
                       named("marker1", {{{"type", "Renderer"}, {"mesh", "box"}}}),
                       named("pump", {{{"type", "BoxCollider"}, {"isTrigger", true}}, pump}),
                       named("spot"), named("idleMan"), named("fillerMan"), named("wavingMan"),
                       named("handRiasingMan", {{{"type", "lookAtObj"}}}), named("camPos"),
                       named("price", {{{"type", "Text"}}}), named("attendant", {attendant})}}});
  // The typeWriter here and the continueRing below must stay second in their lists: the timer test
  // reaches them as components[1].
  objects.push_back(
      named("slip",
            {{{"type", "Text"}},
             {{"type", "typeWriter"}, {"str", "Fare"}, {"speed", 0.7}, {"myText", "level/slip"}}}));
  objects.push_back(named(
      "ring",
      {{{"type", "Image"}}, {{"type", "continueRing"}, {"ring", "level/ring"}, {"seconds", 6}}}));
  return {{"scene", "city"},
          {"catalog", "catalog.json"},
          {"objects", {{{"name", "level"}, {"active", false}, {"children", objects}}}}};
}

Json attendantFields() {
  return {{"handRiasingMan", "../handRiasingMan"}, {"idleMan", "../idleMan"}};
}

// Relative paths start at the object that holds the component. From level/station/pump, "../price"
// is level/station/price and "../../followCamera" climbs one level more to level/followCamera.
// `followCam` and `followCamera` name the same object, but the first binds its FollowCamera
// component and the second the object itself.
Json pumpFields() {
  return {{"followCam", "../../followCamera"},
          {"followCamera", "../../followCamera"},
          {"priceTxt", "../price"},
          {"idleMan", "../idleMan"},
          {"fillerMan", "../fillerMan"},
          {"wavingMan", "../wavingMan"},
          {"camPos", "../camPos"},
          {"fuelPanel", "../spot"},
          {"notEnoughCash", "../spot"}};
}

class GameSceneFileTest : public ::testing::Test {
 protected:
  // Declared before the engine, which keeps a pointer to it: members are destroyed in reverse
  // order, so the store outlives the engine.
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  SceneFiles files;

  // The scene is dumped to text and read back through a file source, so the test covers the reader
  // as well as the binding.
  bool start(const Json& scene) {
    files.add("city.json", scene.dump());
    engine.scenes().add("city",
                        std::make_shared<rk::scene::SceneFileSource>("city.json", files.reader()));
    return engine.start("city");
  }
  // Call this only after start() has succeeded and with a path that exists, since the result is
  // dereferenced at once. "station/pump" looks up "level/station/pump".
  rk::SceneObject& at(const std::string& path) { return *engine.findByPath("level/" + path); }
  template <class T>
  T& the(const std::string& path) {
    return *at(path).getComponent<T>();
  }
};

TEST_F(GameSceneFileTest, ADrivingSceneSetsUpTheControllerThePumpAndTheHelpers) {
  // The lookups below need a loaded scene, so a failed start ends the test here and prints the
  // last log line as the reason.
  ASSERT_TRUE(start(cityScene(pumpFields(), attendantFields())))
      << engine.log().lines().back().text;

  auto& g = the<rickshaw::gameplay>("controller");
  ASSERT_EQ(g.players.size(), 6u);
  // Addresses are compared, so the field must hold the very object of the scene. The last entries,
  // 5 of 6 players and 9 of 10 levels, also show that the lists were bound in order to their end.
  EXPECT_EQ(g.players[5].get(), &at("rickshaw5"));
  EXPECT_EQ(g.levels[9].get(), &at("career9"));
  EXPECT_EQ(g.musicClips[2], "music2");
  EXPECT_EQ(g.gamePlayAnimator.get(), at("hud").getComponent<rk::Animator>().get());
  EXPECT_FLOAT_EQ(g.fuelImg->fillAmount, 0.3f);
  EXPECT_EQ(g.followCam.get(), at("followCamera").getComponent<rk::FollowCamera>().get());
  EXPECT_EQ(g.followCamLens.get(), at("followCamera").getComponent<rk::Camera>().get());

  auto& pump = the<rickshaw::fuelFilling>("station/pump");
  // The pump's relative path and the controller's path from the root must lead to one and the same
  // component.
  EXPECT_EQ(pump.followCam.get(), g.followCam.get());
  EXPECT_EQ(pump.followCamera.get(), &at("followCamera"));
  EXPECT_EQ(pump.priceTxt.get(), at("station/price").getComponent<rk::Text>().get());
  EXPECT_EQ(pump.camPos.get(), &at("station/camPos"));
  EXPECT_EQ(pump.fillerMan.get(), &at("station/fillerMan"));

  auto& attendant = the<rickshaw::fillerManChange>("station/attendant");
  EXPECT_EQ(attendant.handRiasingMan.get(), &at("station/handRiasingMan"));
  EXPECT_EQ(attendant.idleMan.get(), &at("station/idleMan"));
  EXPECT_EQ(the<rickshaw::lookAtObj>("followCamera").target.get(), &at("rickshaw0"));

  auto& slip = the<rickshaw::typeWriter>("slip");
  EXPECT_EQ(slip.str, "Fare");
  EXPECT_FLOAT_EQ(slip.speed, 0.7f);
  EXPECT_EQ(slip.myText.get(), at("slip").getComponent<rk::Text>().get());
  EXPECT_FLOAT_EQ(the<rickshaw::continueRing>("ring").seconds, 6);
}

// Scenes use the fields' own spellings; a corrected spelling or a run-time slot is refused.
TEST_F(GameSceneFileTest, AFieldTheBehaviourDoesNotDeclareIsAnError) {
  struct Case {
    const char* field;
    bool onAttendant;
  };
  // The first case corrects the spelling of the attendant's `handRiasingMan`; the other two add a
  // name to the pump.
  for (const Case c :
       {Case{"handRaisingMan", true}, Case{"isReached", false}, Case{"myPlayer", false}}) {
    // Both lists are made anew for each case, so a scene holds just one wrong field. "../idleMan"
    // exists beside the pump and the attendant alike, which leaves the field's name as the only
    // thing to refuse.
    Json pump = pumpFields(), attendant = attendantFields();
    (c.onAttendant ? attendant : pump)[c.field] = "../idleMan";
    const auto loaded = rk::scene::SceneLoader(files.reader())
                            .loadText("city.json", cityScene(pump, attendant).dump());
    EXPECT_FALSE(loaded.plan) << c.field;
    // ElementsAre with one matcher also demands that there is no second error.
    EXPECT_THAT(errorLines(loaded), ::testing::ElementsAre(::testing::HasSubstr(c.field)));
  }
}

// Waits and durations take 0 to a day of seconds: a typo of 3e38 or a negative pause is refused.
TEST_F(GameSceneFileTest, ATimerOutsideItsRangeIsAnError) {
  Json scene = cityScene(pumpFields(), attendantFields());
  // objects[0] is "level"; the ring and the slip are its direct children, so no deeper search is
  // needed.
  for (auto& o : scene["objects"][0]["children"]) {
    // 3e38 still fits a float, whose largest value is about 3.4e38, so it takes the range check to
    // refuse it.
    if (o["name"] == "ring") o["components"][1]["seconds"] = 3e38;
    if (o["name"] == "slip") o["components"][1]["speed"] = -1;
  }
  const auto loaded = rk::scene::SceneLoader(files.reader()).loadText("city.json", scene.dump());
  EXPECT_FALSE(loaded.plan);
  // One load must report both faults, so the first does not stop the check. Their order is left
  // open; each message names the object, the field, the range and the value found.
  EXPECT_THAT(errorLines(loaded),
              ::testing::UnorderedElementsAre(
                  ::testing::HasSubstr("'level/slip' typeWriter.speed: expected a number from 0 "
                                       "to 86400, found -1"),
                  ::testing::HasSubstr("'level/ring' continueRing.seconds: expected a number from "
                                       "0 to 86400, found 3e+38")));
}

}  // namespace
}  // namespace rktest
