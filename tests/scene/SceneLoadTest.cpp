// Loading scene files into the engine: prefabs with overrides, references, shared materials,
// button wiring, and a bad file leaving the running scene as it was.
#include <gmock/gmock.h>

#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "tests/scene/SceneFiles.h"
#include "tests/scene/StandIns.h"

namespace rktest {
namespace {

// The three placements of one prefab differ on purpose: ride1 changes its name and position, ride2
// overrides component fields and a child's active flag, and ride3 gains a child of its own. The
// players list mixes a path from the root, an id written with "@", and null. The button's target
// is relative to the button's own object, so "../menu" from hud/level4 means hud/menu.
const char* kLevel = R"({
  "scene": "level", "catalog": "catalog.json",
  "objects": [
    {"name": "rides", "children": [
      {"prefab": "pickupPoint", "name": "ride1", "transform": {"position": [10, 0, 0]}},
      {"prefab": "pickupPoint", "name": "ride2",
       "overrides": {"marker#Renderer": {"material": "green"}, "passengerB": {"active": false},
                     "#BoxCollider": {"size": [4, 2, 4]}}},
      {"prefab": "pickupPoint", "name": "ride3",
       "overrides": {"marker#Renderer": {"material": "green"}},
       "children": [{"name": "sign"}]}
    ]},
    {"name": "controller", "components": [
      {"type": "gameplay", "players": ["rides/ride1", "@third", null], "fuelImg": "hud/gauge",
       "gamePlayAnimator": "hud#Animator", "burnRate": 0.5}]},
    {"name": "hud", "components": [{"type": "Animator", "states": "hud"}], "children": [
      {"name": "gauge", "components": [{"type": "Image", "sprite": "gauge", "fillAmount": 0.25}]},
      {"name": "menu", "components": [{"type": "menuManager"}]},
      {"name": "level4", "components": [
        {"type": "Button", "target": "../menu", "step": "selectLevel", "argument": 3}]}]},
    {"name": "marked", "id": "third"}
  ]})";

// The order of the members matters: the engine is given the store's address and the runner is
// built from the engine, so each must be declared after what it uses.
class SceneFileTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  rk::HeadlessRunner runner{engine, 0.25};
  SceneFiles files;

  // The text has to go in before reader() is called, because the reader copies the map at that
  // moment. A scene therefore sees the catalog and the files added up to and including its own.
  void addScene(const std::string& name, const std::string& path, std::string text) {
    files.add(path, std::move(text));
    engine.scenes().add(name, std::make_shared<rk::scene::SceneFileSource>(path, files.reader()));
  }
  rk::SceneObject& at(const std::string& path) {
    auto found = engine.findByPath(path);
    EXPECT_TRUE(found) << path;
    return *found;
  }
};

TEST_F(SceneFileTest, PrefabInstancesKeepTheirOwnOverrides) {
  addScene("level", "level.json", kLevel);
  ASSERT_TRUE(engine.start("level")) << engine.log().lines().back().text;

  EXPECT_EQ(at("rides/ride1").transform().localPosition(), rk::Vec3(10, 0, 0));
  EXPECT_EQ(at("rides/ride1").tag(), "pickUp");
  // The prefab names no material, so this stays null unless the overrides of ride2 or ride3 have
  // leaked into the prefab they share.
  EXPECT_FALSE(at("rides/ride1/marker").getComponent<rk::Renderer>()->material);
  EXPECT_TRUE(at("rides/ride1/passengerB").activeSelf());
  // The prefab's collider gives no size, so ride1 shows the component's default.
  EXPECT_EQ(at("rides/ride1").getComponent<rk::BoxCollider>()->size, rk::Vec3(1, 1, 1));

  EXPECT_FALSE(at("rides/ride2/passengerB").activeSelf());
  EXPECT_EQ(at("rides/ride2").getComponent<rk::BoxCollider>()->size, rk::Vec3(4, 2, 4));
  // ride2 overrides only the size. The trigger flag must still come from the prefab, which shows
  // that overrides are applied field by field and do not replace the component.
  EXPECT_TRUE(at("rides/ride2").getComponent<rk::BoxCollider>()->isTrigger);
  // Three children come from the prefab (marker, passengerA, passengerB) and the fourth is the
  // placement's own "sign", so a placement's children add to the prefab's.
  EXPECT_EQ(at("rides/ride3").childCount(), 4u);

  // One material object per load, shared by every renderer that names it.
  auto m2 = at("rides/ride2/marker").getComponent<rk::Renderer>()->material;
  auto m3 = at("rides/ride3/marker").getComponent<rk::Renderer>()->material;
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2, m3);
  EXPECT_EQ(m2->mainTexture, "paint");
  // The catalog writes this colour with three numbers, [0, 1, 0]; the alpha of 1 is filled in on
  // loading.
  EXPECT_EQ(m2->colors.at("_Color"), (rk::Color{0, 1, 0, 1}));
}

// Placements after one with overrides start from the prefab again, and a reference written in the
// prefab reaches the object of its own placement.
TEST_F(SceneFileTest, EachPlacementOfAPrefabIsMadeAfreshFromThePrefab) {
  // Only the middle placement has overrides. If they changed the prefab itself, s3 would come out
  // with a fill of 1 and an inactive keeper, while s1 would look right.
  addScene("yard", "yard.json", R"({
    "scene": "yard", "catalog": "catalog.json",
    "prefabs": {"stall": {"name": "stall", "children": [
      {"name": "sign", "components": [{"type": "Image", "fillAmount": 0.5}]},
      {"name": "keeper", "components": [{"type": "gameplay", "fuelImg": "../sign"}]}]}},
    "objects": [
      {"prefab": "stall", "name": "s1"},
      {"prefab": "stall", "name": "s2", "overrides": {"sign#Image": {"fillAmount": 1},
                                                       "keeper": {"active": false}}},
      {"prefab": "stall", "name": "s3"}]})");
  ASSERT_TRUE(engine.start("yard")) << engine.log().lines().back().text;
  for (const char* s : {"s1", "s2", "s3"}) {
    const std::string name = s;
    auto& keeper = *at(name + "/keeper").getComponent<gameplay>();
    // Compares addresses, not contents. "../sign" is written once in the prefab, so a reference
    // resolved once and then copied would point s2 and s3 at another placement's sign.
    EXPECT_EQ(keeper.fuelImg.get(), at(name + "/sign").getComponent<rk::Image>().get()) << name;
  }
  EXPECT_FLOAT_EQ(at("s2/sign").getComponent<rk::Image>()->fillAmount, 1);
  EXPECT_FALSE(at("s2/keeper").activeSelf());
  EXPECT_FLOAT_EQ(at("s3/sign").getComponent<rk::Image>()->fillAmount, 0.5);
  EXPECT_TRUE(at("s3/keeper").activeSelf());
}

TEST_F(SceneFileTest, ReferencesReachObjectsAndComponentsByPathIdAndRelativePath) {
  addScene("level", "level.json", kLevel);
  ASSERT_TRUE(engine.start("level"));
  auto& g = *at("controller").getComponent<gameplay>();
  ASSERT_EQ(g.players.size(), 3u);
  EXPECT_EQ(g.players[0].get(), &at("rides/ride1"));
  EXPECT_EQ(g.players[1].get(), &at("marked"));
  // A null in the file keeps its place in the list as an empty reference, which is why the size
  // above is 3 and not 2.
  EXPECT_FALSE(g.players[2]);
  EXPECT_EQ(g.fuelImg.get(), at("hud/gauge").getComponent<rk::Image>().get());
  // The file says only "hud" here; the loader replaces that name with the list the catalog holds
  // under it.
  EXPECT_EQ(g.gamePlayAnimator->states, (std::vector<std::string>{"showAnim", "hideAnim"}));
  // Differs from the member's default of 0.01, so the value must have come from the file.
  EXPECT_FLOAT_EQ(g.burnRate, 0.5f);
  EXPECT_FLOAT_EQ(g.fuelImg->fillAmount, 0.25f);
}

TEST_F(SceneFileTest, ButtonWiredInTheFileCallsItsStepWithItsArgument) {
  addScene("level", "level.json", kLevel);
  ASSERT_TRUE(engine.start("level"));
  runner.frame();
  EXPECT_TRUE(at("hud/level4").getComponent<rk::Button>()->press());
  EXPECT_THAT(at("hud/menu").getComponent<menuManager>()->calls,
              ::testing::ElementsAre("selectLevel 3"));
}

TEST_F(SceneFileTest, FileWithErrorsLeavesTheRunningSceneUntouched) {
  addScene("level", "level.json", kLevel);
  // The first objects are fine; the failure is in the second phase, after they were read.
  addScene("broken", "broken.json", R"({"catalog": "catalog.json", "objects": [
      {"name": "fine", "children": [{"name": "alsoFine"}]},
      {"name": "bad", "components": [{"type": "gameplay", "players": ["nowhere"]}]}]})");
  ASSERT_TRUE(engine.start("level"));
  runner.frame();
  const std::size_t roots = engine.roots().size();
  // The call succeeds because the scene's name is registered. That its file cannot be loaded shows
  // in the log and in the scene that stays, not in this result.
  ASSERT_TRUE(engine.loadScene("broken"));
  runner.frame();
  EXPECT_EQ(engine.sceneName(), "level");
  EXPECT_EQ(engine.roots().size(), roots);
  // This object was sound in itself, but one bad reference elsewhere in the file must keep out the
  // whole scene.
  EXPECT_FALSE(engine.findByPath("fine"));
  // The message gives the file, the place in its JSON counted from zero (so /objects/1 is "bad"),
  // the object, the component's field, and the element of the list.
  EXPECT_TRUE(engine.log().contains(
      "broken.json:/objects/1/components/0/players: 'bad' gameplay.players: element 0: there is no "
      "object \"nowhere\" at the top of the scene"));
}

}  // namespace
}  // namespace rktest
