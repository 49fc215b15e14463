// Bad scene files, each with the exact errors it must produce: never a crash, never a hang, and
// every error of a file, each naming the file, the place, the object and the field.
#include <gmock/gmock.h>

#include "tests/scene/SceneFiles.h"

namespace rktest {
namespace {

// Feeds one broken scene text at a time to the loader and compares the whole list of errors it
// gives back. The table in badCases() supplies the rows; withObjects, withStates and deeplyNested
// build the text of many of them, so that a row shows little beyond the part that matters. The
// parameterised test stores a row's text as bad.json in a new SceneFiles, loads it, and requires
// both that there is no plan and that the error lines match the row's list. Rewording, moving or
// reordering an error listed here therefore means changing its row too.
struct BadCase {
  // Goes through caseName to become part of the test's name. GoogleTest accepts only letters,
  // digits and underscores there and refuses duplicates, so two labels must still differ once
  // their spaces and apostrophes have been dealt with.
  const char* label;
  // The complete content of bad.json, kept exactly as written. Spacing counts in rows whose error
  // gives a line and column: one more space before the fault moves the expected column by one.
  std::string text;
  // The full list, in the order the loader reports it, which need not be the order of the text. In
  // "every error of a file" the bad layer of object 1 comes before everything about object 0;
  // within object 0, "colr" comes before "intensity" although it is written after it, and the tag
  // comes last although it is written before the components. Each line starts with bad.json, the
  // name under which the test stores the text.
  std::vector<std::string> errors;
};

// Pastes the argument unchanged between the brackets, so it may hold several objects separated by
// commas: two of them become /objects/0 and /objects/1, the paths that the duplicate id row relies
// on. Fields a row leaves out still take part in checks. The row with anchors out of order writes
// only anchorMin [0.75, 0], and its x is compared with an anchorMax x of 0.5 that the text never
// mentions; the path then points at anchorMin, the field that is written, while the message names
// anchorMax.
std::string withObjects(const std::string& objects) {
  return R"({"catalog": "catalog.json", "objects": [)" + objects + "]}";
}

// A scene declaring its own animator state set "panel".
std::string withStates(const std::string& set) {
  // The argument is the whole set, an object keyed by state name. With an empty object list no
  // Animator uses the set, so these errors must come from reading the declaration itself. Their
  // path stops at /assets/animatorStates/panel; the state, track and key at fault are named in the
  // message instead, as in state "slide", track 0, "property".
  return R"({"catalog": "catalog.json", "assets": {"animatorStates": {"panel": )" + set +
         R"(}}, "objects": []})";
}

// Brackets are balanced, so depth is the only thing wrong with the text. The limit is 128 levels,
// and the 129th opening bracket is the first to pass it, which gives the expected position 1:129.
// The count of 300 only has to stay above the limit; if the limit were raised past it, the text
// would parse as a plain array and the row would no longer test nesting.
std::string deeplyNested() {
  return std::string(300, '[') + std::string(300, ']');
}

// Errors are placed in one of two ways. Text that cannot be parsed gets a line and column counted
// from 1; text that parses gets a path of keys and indexes counted from 0, or just the file name
// when the top value itself is wrong. The truncated text has 25 characters, so its error is at
// 1:26, one past the end, and 1e999 starts at character 55, so its error is at 1:55. By contrast
// 1e39 fits a double and parses; it is too large for a float, and the error carries the field's
// path.
const std::vector<BadCase>& badCases() {
  // A fault in a prefab's body is expected once per placement: the path stays inside /prefabs and
  // only the object name changes, as with 'one' and 'two'. An override of the same field replaces
  // that line for its own placement. With "mas" overridden on 'two', the error points into
  // /objects/1/overrides, while 'one' and 'three' keep the prefab's path. Overriding bulb#Light
  // leaves the Rigidbody error where it was. Rows that place pickupPoint do not declare it, so
  // they depend on the files SceneFiles supplies for the names 'pickup' and 'marker'.
  static const std::vector<BadCase> cases = {
      {"truncated file",
       R"({"objects": [{"name": "a")",
       {"bad.json:1:26: malformed JSON: unexpected end of input; expected '}'"}},
      {"top is not an object",
       "[1, 2]",
       {"bad.json: expected a scene object at the top of the file, found an array"}},
      {"deep nesting", deeplyNested(), {"bad.json:1:129: nesting is deeper than 128 levels"}},
      {"huge number in the syntax",
       R"({"objects": [{"name": "a", "transform": {"position": [1e999, 0, 0]}}]})",
       {"bad.json:1:55: malformed JSON: number overflow parsing '1e999'"}},
      {"unknown component type",
       withObjects(R"({"name": "car", "components": [{"type": "Rigidbdy"}]})"),
       {"bad.json:/objects/0/components/0/type: 'car' Rigidbdy: unknown component type, did you "
        "mean \"Rigidbody\"?"}},
      {"unknown field",
       withObjects(R"({"name": "car", "components": [{"type": "Rigidbody", "mas": 3}]})"),
       {"bad.json:/objects/0/components/0/mas: 'car' Rigidbody.mas: no such field, did you mean "
        "\"mass\"?"}},
      {"wrong value kind",
       withObjects(R"({"name": "car", "components": [{"type": "Rigidbody", "mass": "heavy"}]})"),
       {"bad.json:/objects/0/components/0/mass: 'car' Rigidbody.mass: expected a number, found a "
        "string \"heavy\""}},
      {"whole number out of range",
       withObjects(
           R"({"name": "car", "components": [{"type": "Rigidbody", "constraints": 99999999999}]})"),
       {"bad.json:/objects/0/components/0/constraints: 'car' Rigidbody.constraints: 99999999999 is "
        "out of range for a whole number (at most 2147483647 either way)"}},
      {"number out of range",
       withObjects(R"({"name": "car", "components": [{"type": "Rigidbody", "mass": 1e39}]})"),
       {"bad.json:/objects/0/components/0/mass: 'car' Rigidbody.mass: 1e+39 is out of range for a "
        "number"}},
      {"fill amount past full",
       withObjects(R"({"name": "gauge", "components": [{"type": "Image", "fillAmount": 1.5}]})"),
       {"bad.json:/objects/0/components/0/fillAmount: 'gauge' Image.fillAmount: expected a number "
        "from 0 to 1, found 1.5"}},
      {"speed past any rickshaw's",
       withObjects(
           R"({"name": "car", "components": [{"type": "VehicleController", "maxSpeed": 1e9}]})"),
       {"bad.json:/objects/0/components/0/maxSpeed: 'car' VehicleController.maxSpeed: expected a "
        "number from 0 to 300, found 1000000000"}},
      {"negative mass",
       withObjects(R"({"name": "car", "components": [{"type": "Rigidbody", "mass": -2}]})"),
       {"bad.json:/objects/0/components/0/mass: 'car' Rigidbody.mass: expected a number of at "
        "least 0, found -2"}},
      {"fraction for a whole number",
       withObjects(R"({"name": "car", "components": [{"type": "Rigidbody", "constraints": 2.5}]})"),
       {"bad.json:/objects/0/components/0/constraints: 'car' Rigidbody.constraints: expected a "
        "whole number, found 2.5"}},
      {"enum name",
       withObjects(R"({"name": "ui", "components": [{"type": "Canvas", "mode": "Overlay"}]})"),
       {"bad.json:/objects/0/components/0/mode: 'ui' Canvas.mode: \"Overlay\" is not one of "
        "\"ScreenOverlay\", \"Camera\""}},
      {"colour out of range",
       withObjects(R"({"name": "sun", "components": [{"type": "Light", "color": [2, 0, 0]}]})"),
       {"bad.json:/objects/0/components/0/color: 'sun' Light.color: colour element 0 is 2; it must "
        "be from 0 to 1"}},
      {"unknown asset",
       withObjects(
           R"({"name": "radio", "components": [{"type": "AudioSource", "clip": "musik0"}]})"),
       {"bad.json:/objects/0/components/0/clip: 'radio' AudioSource.clip: unknown audio clip "
        "\"musik0\"; declare it under \"audioClips\" in the asset catalog"}},
      {"unknown material",
       withObjects(R"({"name": "body", "components": [{"type": "Renderer", "material": "red"}]})"),
       {"bad.json:/objects/0/components/0/material: 'body' Renderer.material: unknown material "
        "\"red\"; declare it under \"materials\" in the asset catalog"}},
      {"dangling reference",
       withObjects(
           R"({"name": "ui", "children": [{"name": "go", "components": [{"type": "Button", "target": "ui/menu#menuManager", "step": "hidePanels"}]}]})"),
       {"bad.json:/objects/0/children/0/components/0/target: 'ui/go' Button.target: there is no "
        "object \"menu\" under 'ui'"}},
      {"ambiguous path",
       withObjects(
           R"({"name": "a"}, {"name": "a"}, {"name": "b", "components": [{"type": "gameplay", "players": ["a"]}]})"),
       {"bad.json:/objects/2/components/0/players: 'b' gameplay.players: element 0: more than one "
        "object is named \"a\" at the top of the scene; give the one meant an \"id\""}},
      {"reference above the top",
       withObjects(R"({"name": "b", "components": [{"type": "gameplay", "players": ["../.."]}]})"),
       {"bad.json:/objects/0/components/0/players: 'b' gameplay.players: element 0: \"../..\" goes "
        "above the top of the scene"}},
      {"component of the wrong type",
       withObjects(
           R"({"name": "label", "components": [{"type": "Text"}, {"type": "gameplay", "fuelImg": "label#Text"}]})"),
       {"bad.json:/objects/0/components/1/fuelImg: 'label' gameplay.fuelImg: \"label#Text\" is a "
        "Text; this field needs a component of type Image"}},
      {"object field given a component",
       withObjects(
           R"({"name": "b", "components": [{"type": "gameplay", "players": ["b#gameplay"]}]})"),
       {"bad.json:/objects/0/components/0/players: 'b' gameplay.players: element 0: \"b#gameplay\" "
        "names a component; this field takes an object"}},
      {"duplicate id",
       withObjects(R"({"name": "a", "id": "car"}, {"name": "b", "id": "car"})"),
       {"bad.json:/objects/1/id: 'b' id \"car\" is already used by 'a'"}},
      {"tag outside the contract",
       withObjects(R"({"name": "car", "tag": "Playr"})"),
       {"bad.json:/objects/0/tag: 'car' tag \"Playr\" is not one the game knows, did you mean "
        "\"Player\"?"}},
      {"layer outside the contract",
       withObjects(R"({"name": "car", "layer": "Minimap"})"),
       {"bad.json:/objects/0/layer: 'car' layer \"Minimap\" is not one the game knows, did you "
        "mean \"MiniMap\"?"}},
      {"unknown prefab",
       withObjects(R"({"prefab": "pickupPiont"})"),
       {"bad.json:/objects/0/prefab: unknown prefab \"pickupPiont\", did you mean "
        "\"pickupPoint\"?"}},
      {"a field error in a prefab placed twice, named on each placement",
       R"({"prefabs": {"lamp": {"name": "lamp", "components": [{"type": "Rigidbody", "mas": 3}]}},
           "objects": [{"prefab": "lamp", "name": "one"}, {"prefab": "lamp", "name": "two"}]})",
       {"bad.json:/prefabs/lamp/components/0/mas: 'one' Rigidbody.mas: no such field, did you "
        "mean \"mass\"?",
        "bad.json:/prefabs/lamp/components/0/mas: 'two' Rigidbody.mas: no such field, did you "
        "mean \"mass\"?"}},
      {"a prefab's field error on each placement, an override's only on its own",
       R"({"prefabs": {"lamp": {"name": "lamp", "children": [
             {"name": "bulb", "components": [{"type": "Rigidbody", "mas": 3}]}]}},
           "objects": [{"prefab": "lamp", "name": "one"},
                       {"prefab": "lamp", "name": "two",
                        "overrides": {"bulb#Rigidbody": {"mas": 4, "drg": 1}}},
                       {"prefab": "lamp", "name": "three"}]})",
       {"bad.json:/prefabs/lamp/children/0/components/0/mas: 'one/bulb' Rigidbody.mas: no such "
        "field, did you mean \"mass\"?",
        "bad.json:/objects/1/overrides/bulb#Rigidbody/mas: 'two/bulb' Rigidbody.mas: no such "
        "field, did you mean \"mass\"?",
        "bad.json:/objects/1/overrides/bulb#Rigidbody/drg: 'two/bulb' Rigidbody.drg: no such "
        "field, did you mean \"drag\"?",
        "bad.json:/prefabs/lamp/children/0/components/0/mas: 'three/bulb' Rigidbody.mas: no such "
        "field, did you mean \"mass\"?"}},
      {"a prefab's field error still named on a placement that overrides another component",
       R"({"prefabs": {"lamp": {"name": "lamp", "children": [
             {"name": "bulb", "components": [{"type": "Rigidbody", "mas": 3}, {"type": "Light"}]}]}},
           "objects": [{"prefab": "lamp", "name": "one"},
                       {"prefab": "lamp", "name": "two",
                        "overrides": {"bulb#Light": {"intensity": 2}}}]})",
       {"bad.json:/prefabs/lamp/children/0/components/0/mas: 'one/bulb' Rigidbody.mas: no such "
        "field, did you mean \"mass\"?",
        "bad.json:/prefabs/lamp/children/0/components/0/mas: 'two/bulb' Rigidbody.mas: no such "
        "field, did you mean \"mass\"?"}},
      {"an unknown type in a prefab placed twice, named on each placement",
       R"({"prefabs": {"lamp": {"name": "lamp", "children": [
             {"name": "bulb", "components": [{"type": "Ligth"}]}]}},
           "objects": [{"prefab": "lamp", "name": "one"}, {"prefab": "lamp", "name": "two"}]})",
       {"bad.json:/prefabs/lamp/children/0/components/0/type: 'one/bulb' Ligth: unknown component "
        "type, did you mean \"Light\"?",
        "bad.json:/prefabs/lamp/children/0/components/0/type: 'two/bulb' Ligth: unknown component "
        "type, did you mean \"Light\"?"}},
      {"prefab cycle",
       R"({"prefabs": {"a": {"prefab": "b"}, "b": {"name": "b", "children": [{"prefab": "a"}]}}, "objects": [{"prefab": "a"}]})",
       {"bad.json:/prefabs/b/children/0/prefab: 'b' prefab \"a\" contains itself (a -> b -> a)"}},
      {"override of a missing object",
       withObjects(R"({"prefab": "pickupPoint", "overrides": {"markr": {"active": false}}})"),
       {"bad.json:/objects/0/overrides/markr: 'pickup' override \"markr\": the prefab has no "
        "object \"markr\" there"}},
      {"override of a missing component",
       withObjects(R"({"prefab": "pickupPoint", "overrides": {"marker#Light": {"intensity": 2}}})"),
       {"bad.json:/objects/0/overrides/marker#Light: 'pickup/marker' Light: the object has no such "
        "component to override"}},
      {"override of an unknown field",
       withObjects(R"({"prefab": "pickupPoint", "overrides": {"marker#Renderer": {"colour": 2}}})"),
       {"bad.json:/objects/0/overrides/marker#Renderer/colour: 'pickup/marker' Renderer.colour: no "
        "such field"}},
      {"button step the target lacks",
       withObjects(
           R"({"name": "menu", "components": [{"type": "menuManager"}, {"type": "Button", "target": "menu#menuManager", "step": "selectLevl", "argument": 1}]})"),
       {"bad.json:/objects/0/components/1/step: 'menu' Button.step: menuManager has no step "
        "\"selectLevl\", did you mean \"selectLevel\"?"}},
      {"button step needs its argument",
       withObjects(
           R"({"name": "menu", "components": [{"type": "menuManager"}, {"type": "Button", "target": "menu", "step": "selectLevel"}]})"),
       {"bad.json:/objects/0/components/1/step: 'menu' Button.argument: step \"selectLevel\" of "
        "menuManager takes a whole number; set \"argument\""}},
      {"button argument for a plain step",
       withObjects(
           R"({"name": "menu", "components": [{"type": "menuManager"}, {"type": "Button", "target": "menu", "step": "hidePanels", "argument": 3}]})"),
       {"bad.json:/objects/0/components/1/argument: 'menu' Button.argument: step \"hidePanels\" of "
        "menuManager takes no argument; remove \"argument\""}},
      {"animator track moving something there is no such thing as",
       withStates(R"({"slide": {"seconds": 1, "tracks": [{"property": "rotation", "to": 90}]}})"),
       {"bad.json:/assets/animatorStates/panel: animator state set \"panel\": state \"slide\": "
        "track 0: \"property\": expected one of \"position\", \"scale\", "
        "\"color\", \"alpha\" and \"fillAmount\", found a string \"rotation\""}},
      {"animator state looping over no time",
       withStates(R"({"ring": {"loop": "pingPong", "tracks": [{"property": "alpha", "to": 0}]}})"),
       {"bad.json:/assets/animatorStates/panel: animator state set \"panel\": state \"ring\": a "
        "state that loops needs "
        "\"seconds\" above 0"}},
      {"two animator states played on show",
       withStates(R"({"a": {"onShow": true}, "b": {"onShow": true}})"),
       {"bad.json:/assets/animatorStates/panel: animator state set \"panel\": states \"a\" and "
        "\"b\" are both played on "
        "show; one set has one at most"}},
      {"animator alpha past opaque",
       withStates(R"({"fade": {"tracks": [{"property": "alpha", "from": 2, "to": 0}]}})"),
       {"bad.json:/assets/animatorStates/panel: animator state set \"panel\": state \"fade\": "
        "track 0: \"from\": "
        "expected a value from 0 to 1, found 2"}},
      {"missing catalog",
       R"({"catalog": "nowhere.json", "objects": []})",
       {"bad.json:/catalog: cannot use the asset catalog \"nowhere.json\": nowhere.json: cannot "
        "read the file"}},
      {"every error of a file",
       withObjects(
           R"({"name": "a", "tag": "Playr", "components": [{"type": "Light", "intensity": "bright", "colr": [1, 1, 1]}]}, {"name": "b", "layer": 3})"),
       {"bad.json:/objects/1/layer: 'b' layer: expected a string, found the number 3",
        "bad.json:/objects/0/components/0/colr: 'a' Light.colr: no such field, did you mean "
        "\"color\"?",
        "bad.json:/objects/0/components/0/intensity: 'a' Light.intensity: expected a number, found "
        "a string \"bright\"",
        "bad.json:/objects/0/tag: 'a' tag \"Playr\" is not one the game knows, did you mean "
        "\"Player\"?"}},
      {"reference resolution of zero",
       withObjects(
           R"({"name": "ui", "components": [{"type": "Canvas", "referenceResolution": [0, 720]}]})"),
       {"bad.json:/objects/0/components/0/referenceResolution: 'ui' Canvas.referenceResolution: "
        "the reference resolution is [0, 720]; both must be greater than 0"}},
      {"anchor outside the parent",
       withObjects(
           R"({"name": "ui", "components": [{"type": "Canvas"}], "children": [{"name": "b", "components": [{"type": "UiRect", "anchorMin": [0, -0.5], "anchorMax": [1.5, 1]}]}]})"),
       {"bad.json:/objects/0/children/0/components/0/anchorMin: 'ui/b' UiRect.anchorMin: y is "
        "-0.5; an anchor is a fraction of the parent, from 0 to 1",
        "bad.json:/objects/0/children/0/components/0/anchorMax: 'ui/b' UiRect.anchorMax: x is "
        "1.5; an anchor is a fraction of the parent, from 0 to 1"}},
      {"anchors out of order",
       withObjects(
           R"({"name": "ui", "components": [{"type": "Canvas"}], "children": [{"name": "b", "components": [{"type": "UiRect", "anchorMin": [0.75, 0]}]}]})"),
       {"bad.json:/objects/0/children/0/components/0/anchorMin: 'ui/b' UiRect.anchorMax: "
        "anchorMin x is 0.75, beyond anchorMax x (0.5); the lower anchor must not pass the upper"}},
      {"terrain heights that do not fill its grid",
       withObjects(
           R"({"name": "hills", "components": [{"type": "TerrainCollider", "samples": 3, "heights": [0, 1, 2, 3]}]})"),
       {"bad.json:/objects/0/components/0/heights: 'hills' TerrainCollider.heights: has 4 heights; "
        "3 samples per side need 9 (3 × 3)"}},
      {"interface rectangle on no canvas",
       withObjects(R"({"name": "panel", "components": [{"type": "UiRect"}]})"),
       {"bad.json:/objects/0/components/0: 'panel' UiRect: a UiRect lays an object out on a "
        "canvas; neither this object nor one above it carries a Canvas"}},
  };
  // The table is a function-local static, built on the first call and kept until the program ends,
  // so the reference stays valid for callers.
  return cases;
}

class BadSceneTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSceneTest, ProducesExactlyItsErrors) {
  // A new set of files for each row keeps one bad.json from reaching the next. The test adds no
  // catalog, although most rows name catalog.json and expect no complaint about it, so that file
  // has to come with SceneFiles.
  SceneFiles files;
  files.add("bad.json", GetParam().text);
  // Bad input has to come back as a result: an exception escaping from load would fail the test
  // before either check below ran.
  const auto result = files.load("bad.json");
  // One error is enough to withhold the plan, even a misspelt field in an otherwise good scene.
  // EXPECT rather than ASSERT lets the error list be compared as well when this check fails.
  EXPECT_FALSE(result.plan);
  // ElementsAreArray compares length, order and full text, so an extra error fails a row just as a
  // missing one does. That is how a row with a single line also shows that its fault sets off no
  // follow-up errors.
  EXPECT_THAT(errorLines(result), ::testing::ElementsAreArray(GetParam().errors));
}

// ValuesIn copies the rows, and each becomes a separate test, so one failing row does not stop the
// others. The lambda names a test by its label instead of its index, which keeps names stable when
// rows are inserted.
INSTANTIATE_TEST_SUITE_P(Files, BadSceneTest, ::testing::ValuesIn(badCases()),
                         [](const auto& param) { return caseName(param.param.label); });

}  // namespace
}  // namespace rktest
