// The contracts of the game's scenes, on fixture scenes: a race scene and a menu that hold
// everything, and one break of each rule with the error it must give.
#include <gmock/gmock.h>

#include <functional>

#include "tests/scene/SceneFiles.h"

namespace rktest {
namespace {

using rk::scene::Json;

// Builds scenes as Json values, writes them out as text and loads them, to show that complete
// scenes give no errors and that each broken one gives exactly the errors listed. raceScene and
// menuScene are built from scratch with the small helpers, and cityScene reworks a race scene.
// Each row of breaks() makes its own scene, damages it and hands it to check(). The damage is
// addressed by position, so the order in which the builders add objects is part of what the rows
// rely on.
Json object(const std::string& name) {
  return Json{{"name", name}};
}

// The numbering from 0 matches group(), so paths("arrows", "arrow", 6) names the children of
// group("arrows", "arrow", 6), from arrows/arrow0 to arrows/arrow5. Stem and count must agree
// between the two calls.
Json paths(const std::string& parent, const std::string& stem, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(parent + "/" + stem + std::to_string(i));
  return list;
}

Json group(const std::string& name, const std::string& stem, int count) {
  Json g = object(name);
  for (int i = 0; i < count; ++i) g["children"].push_back(object(stem + std::to_string(i)));
  return g;
}

// Positions matter here: rickshaws 0, arrows 1, levels 2, pictures 3, hud 4, controller 5, race 6,
// finish 7, then the three tagged objects at 8 to 10. The break rows index into this order, and an
// object they append lands at /objects/11.
Json raceScene() {
  Json scene = {{"scene", "multiPlayer"}, {"catalog", "catalog.json"}};
  Json& objects = scene["objects"];
  objects.push_back(group("rickshaws", "auto", 6));
  objects.push_back(group("arrows", "arrow", 6));
  objects.push_back(group("levels", "race", 5));
  objects.push_back(group("pictures", "face", 5));
  objects.push_back({{"name", "hud"}, {"components", {{{"type", "Animator"}, {"states", "hud"}}}}});
  Json clips = Json::array();
  for (int i = 0; i < 6; ++i) clips.push_back("music" + std::to_string(i));
  objects.push_back({{"name", "controller"},
                     {"components",
                      {{{"type", "gameplay"},
                        {"players", paths("rickshaws", "auto", 6)},
                        {"directionArrow", paths("arrows", "arrow", 6)},
                        {"levels", paths("levels", "race", 5)},
                        {"musicClips", clips},
                        {"gamePlayAnimator", "hud"}}}}});
  objects.push_back({{"name", "race"},
                     {"components",
                      {{{"type", "MultiPlayer_Manager"},
                        {"opponent_to_Active", paths("pictures", "face", 5)},
                        {"gamePlayImg", paths("pictures", "face", 5)}}}}});
  objects.push_back({{"name", "finish"}, {"components", {{{"type", "win_lose_checker"}}}}});
  // AI_pos has to stay the last one added, because the "no AI_pos" row removes it by erasing the
  // final object.
  for (const char* tag : {"opponent", "start", "AI_pos"})
    objects.push_back({{"name", tag}, {"tag", tag}});
  return scene;
}

// A city with a pickup point and a trip meter in every rickshaw.
Json cityScene() {
  Json scene = raceScene();
  scene["scene"] = "city";
  Json& objects = scene["objects"];
  // The loop variable is a reference, so each meter is added to the scene itself and not to a
  // copy.
  for (auto& rickshaw : objects[0]["children"])
    rickshaw["children"] = {
        {{"name", "meter"}, {"components", {{{"type", "distanceCalculator"}}}}}};
  // The race levels give way to ten city levels at the same index. The controller's list on the
  // next line has to change with them, or its paths would still name levels/race0 and the rest,
  // which are gone. Trimming to six objects then drops everything after the controller, and the
  // pickup takes index 6.
  objects[2] = group("levels", "level", 10);
  objects[5]["components"][0]["levels"] = paths("levels", "level", 10);
  while (objects.size() > 6) objects.erase(objects.size() - 1);
  objects.push_back({{"name", "pickup"}, {"components", {{{"type", "readyToSit"}}}}});
  return scene;
}

Json menuScene() {
  Json scene = {{"scene", "mainmenu"}, {"catalog", "catalog.json"}};
  Json& objects = scene["objects"];
  objects.push_back({{"name", "menu"}, {"components", {{{"type", "menuManager"}}}}});
  const std::pair<const char*, std::pair<const char*, int>> lists[] = {
      {"levelSelection", {"selectLevel", 10}},
      {"highwayLevelSelection", {"SelectHighwayLevel", 10}},
      {"offroadLevelSelection", {"selectOffroadLevel", 5}},
      {"multiPlayerLevelSelection", {"selectMultiPlayerLevel", 5}}};
  for (const auto& [type, wiring] : lists) {
    Json list = {{"name", type}};
    // Button i passes i as its argument, because the contract ties an entry's position in the list
    // to the level its button selects.
    for (int i = 0; i < wiring.second; ++i)
      list["children"].push_back(
          {{"name", "level" + std::to_string(i)},
           {"components",
            {{{"type", "Button"}, {"target", "menu"}, {"step", wiring.first}, {"argument", i}}}}});
    // The object is named after its component type, so the same string serves as the parent in the
    // paths to its buttons.
    list["components"] = {{{"type", type}, {"levels", paths(type, "level", wiring.second)}}};
    objects.push_back(list);
  }
  return scene;
}

std::vector<std::string> check(const Json& scene) {
  SceneFiles files;
  // Going through text means the scene is parsed and checked as a file would be, and the name
  // scene.json opens each expected error.
  files.add("scene.json", scene.dump(2));
  return errorLines(files.load("scene.json"));
}

TEST(SceneContractTest, FixtureScenesHoldEverythingTheirContractsAsk) {
  // The break rows depend on this: only if the untouched scenes give no errors can a row's errors
  // be put down to its own change.
  EXPECT_THAT(check(raceScene()), ::testing::IsEmpty());
  EXPECT_THAT(check(menuScene()), ::testing::IsEmpty());
  EXPECT_THAT(check(cityScene()), ::testing::IsEmpty());
}

struct Break {
  const char* label;
  // A function instead of a ready value, so the scene is built when its test runs and a row's
  // edits touch no other row.
  std::function<Json()> scene;
  std::vector<std::string> errors;
};

class SceneContractBreakTest : public ::testing::TestWithParam<Break> {};

TEST_P(SceneContractBreakTest, GivesItsError) {
  EXPECT_THAT(check(GetParam().scene()), ::testing::ElementsAreArray(GetParam().errors));
}

// Holds for race and city scenes, where the controller is object 5 and gameplay its only
// component. It returns a reference, so edits change the scene passed in.
Json& controller(Json& scene) {
  return scene["objects"][5]["components"][0];
}

// Counts follow from the edit: erasing entry 5 of six players leaves 0 to 4, hence "it has 5". The
// finish row empties the components and keeps the object, so later indexes do not shift. Changing
// the hud's states to "gate" loses both showAnim and hideAnim, so two errors are expected. In the
// last row, argument 3 on button 2 is a valid whole number in itself; only the comparison with the
// entry's position rejects it.
const std::vector<Break>& breaks() {
  static const std::vector<Break> cases = {
      {"five players",
       [] {
         Json s = raceScene();
         controller(s)["players"].erase(5);
         return s;
       },
       {"scene.json:/objects/5/components/0/players: 'controller' gameplay.players: needs an entry "
        "for every index 0 to 5; it has 5"}},
      {"empty music entry",
       [] {
         Json s = raceScene();
         controller(s)["musicClips"][2] = "";
         return s;
       },
       {"scene.json:/objects/5/components/0/musicClips: 'controller' gameplay.musicClips: entry 2 "
        "is empty"}},
      {"missing arrow entry",
       [] {
         Json s = raceScene();
         controller(s)["directionArrow"][4] = nullptr;
         return s;
       },
       {"scene.json:/objects/5/components/0/directionArrow: 'controller' gameplay.directionArrow: "
        "entry 4 is empty"}},
      {"too few race levels",
       [] {
         Json s = raceScene();
         controller(s)["levels"].erase(4);
         return s;
       },
       {"scene.json:/objects/5/components/0/levels: 'controller' gameplay.levels: needs an entry "
        "for every index 0 to 4; it has 4"}},
      {"second start",
       [] {
         Json s = raceScene();
         s["objects"].push_back({{"name", "start2"}, {"tag", "start"}});
         return s;
       },
       {"scene.json:/objects/11/tag: 'start2' scene \"multiPlayer\" holds exactly one object "
        "tagged \"start\"; 'start' has it already"}},
      {"no AI_pos",
       [] {
         Json s = raceScene();
         s["objects"].erase(s["objects"].size() - 1);
         return s;
       },
       {"scene.json:/objects: scene \"multiPlayer\" needs exactly one object tagged \"AI_pos\"; it "
        "has none"}},
      {"no finish volume",
       [] {
         Json s = raceScene();
         s["objects"][7]["components"] = Json::array();
         return s;
       },
       {"scene.json:/objects: scene \"multiPlayer\" needs exactly one win_lose_checker; it has "
        "none"}},
      {"animator without hideAnim",
       [] {
         Json s = raceScene();
         s["objects"][4]["components"][0]["states"] = "gate";
         return s;
       },
       {"scene.json:/objects/4/components/0/states: 'hud' Animator.states: "
        "gameplay.gamePlayAnimator plays state \"showAnim\", which this animator does not have",
        "scene.json:/objects/4/components/0/states: 'hud' Animator.states: "
        "gameplay.gamePlayAnimator plays state \"hideAnim\", which this animator does not have"}},
      {"route point naming nothing",
       [] {
         Json s = raceScene();
         s["objects"].push_back(
             {{"name", "route"},
              {"components",
               {{{"type", "drawPath"}, {"checkpoints", {"levels/race0", nullptr}}}}}});
         return s;
       },
       {"scene.json:/objects/11/components/0/checkpoints: 'route' drawPath.checkpoints: entry 1 "
        "names no object; the route line would leave it out"}},
      {"rickshaw without a trip meter",
       [] {
         Json s = cityScene();
         s["objects"][0]["children"][3].erase("children");
         return s;
       },
       {"scene.json:/objects/5/components/0/players: 'controller' gameplay.players: entry 3 "
        "('rickshaws/auto3') has no distanceCalculator on it or below it; boarding starts the trip "
        "meter of whichever rickshaw is driven"}},
      {"level button with the wrong index",
       [] {
         Json s = menuScene();
         s["objects"][3]["children"][2]["components"][0]["argument"] = 3;
         return s;
       },
       {"scene.json:/objects/3/components/0/levels: 'offroadLevelSelection' "
        "offroadLevelSelection.levels: entry 2 ('offroadLevelSelection/level2') must carry a "
        "Button calling selectOffroadLevel with argument 2"}},
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rules, SceneContractBreakTest, ::testing::ValuesIn(breaks()),
                         [](const auto& param) { return caseName(param.param.label); });

}  // namespace
}  // namespace rktest
