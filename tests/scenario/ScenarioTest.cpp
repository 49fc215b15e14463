// Scenario files: what a bad file is told, and checks that pass and fail as they should on the
// test track.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/scenario/ScenarioReader.h"
#include "app/scenario/ScenarioRunner.h"
#include "engine/scene/SceneError.h"

namespace rktest {
namespace {

using rickshaw::scenario::readScenarioText;

// Named as if it sat beside the shipped example, so that its scene path resolves.
const std::string kFile = std::string(RK_SOURCE_DIR) + "/tests/scenario/case.json";
// A bare key and value without braces, so that callers can splice further top-level keys in after
// it. The path is relative to the folder of the scenario file: from tests/scenario it leads to
// tests/autopilot/track.json.
const std::string kTrack = R"("scene": "../autopilot/track.json")";

// Wraps steps in a whole scenario on the test track. The argument is the inside of the array,
// without its brackets: two objects with a comma between them become /steps/0 and /steps/1, the
// numbers that the expected errors use.
std::string withSteps(const std::string& steps) {
  return "{" + kTrack + R"(, "steps": [)" + steps + "]}";
}

// One unreadable scenario and the full list of complaints it has to cause. The text is the
// complete file, not just its steps, so a case can also break the outermost object or the JSON
// itself.
struct BadFile {
  const char* name;
  std::string text;
  // Each entry starts with the colon that follows the file name. After it comes a path such as
  // /store/cash, a line and column such as 1:11, or just a space when the complaint is about the
  // file as a whole.
  std::vector<std::string> errors;  // after the file name
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failure or a test listing would show the raw bytes of the struct, so it has to stay in the
// namespace of BadFile.
void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state of its own. It exists to tie the test body to its table of cases, because a
// parameterised suite needs a fixture type with the parameter type in it.
class BadScenarioTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadScenarioTest, NamesThePlaceAndWhatIsWrong) {
  // The reader hands its errors back as a list, so one call can report several faults. Nothing is
  // played here: the test ends with the reading.
  const auto read = readScenarioText("bad.json", GetParam().text);
  std::vector<std::string> got;
  for (const auto& e : read.errors) got.push_back(e.toString());
  std::vector<std::string> want;
  // The file name passed to the reader above has to come back at the front of each message, so
  // both places must use the same name.
  for (const auto& e : GetParam().errors) want.push_back("bad.json" + e);
  // Compares whole lists, so an extra complaint, a lost one or a changed order fails as surely as
  // a wrong wording. The case "nothingToDo" relies on this: an empty object must give the
  // complaint about "scene" first and the one about "steps" second.
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenarioTest,
    ::testing::Values(
        BadFile{
            "notJson",
            "{\"scene\": ",
            {":1:11: malformed JSON: unexpected end of input; expected '[', '{', or a literal"}},
        BadFile{"notAnObject", "[]", {": expected an object, found an array"}},
        BadFile{"rickshawPastTheLast",
                "{" + kTrack + R"(, "store": {"cash": 5, "currentPlayer": 7}, "steps": []})",
                {":/store/currentPlayer: expected a rickshaw index from 0 to 5, found 7"}},
        BadFile{"nothingToDo",
                "{}",
                {": missing \"scene\": the scene file to load (or \"start\": \"splash\")",
                 ": missing \"steps\": what the scenario does"}},
        BadFile{"sceneAndStart",
                "{" + kTrack + R"(, "start": "splash", "steps": []})",
                {":/start: give \"scene\" or \"start\", not both"}},
        BadFile{
            "startElsewhere",
            R"({"start": "mainmenu", "steps": []})",
            {":/start: expected \"splash\" (the game's first scene), found a string \"mainmenu\""}},
        BadFile{"unknownTopKey",
                "{" + kTrack + R"(, "stpes": [], "steps": []})",
                {":/stpes: unknown key \"stpes\"; expected one of \"scene\", \"start\", "
                 "\"store\", \"selection\", \"settings\", \"videos\", \"frameSeconds\", "
                 "\"seed\", \"autopilot\", \"steps\""}},
        BadFile{"unknownSetting",
                "{" + kTrack + R"(, "settings": {"links.store": "https://a"}, "steps": []})",
                {":/settings/links.store: unknown key \"links.store\"; expected one of "
                 "\"links.storePage\", \"links.developerPage\", \"links.otherGamePage\", "
                 "\"links.privacyPage\", \"push.appId\", \"push.permission\""}},
        BadFile{"linkThatIsNoWebAddress",
                "{" + kTrack +
                    R"(, "settings": {"links.storePage": "file:///etc/passwd"}, "steps": []})",
                {":/settings/links.storePage: not a web address (one that starts with https:// or "
                 "http://, without spaces)"}},
        BadFile{"storedValueNotWhole",
                "{" + kTrack + R"(, "store": {"cash": 1.5}, "steps": []})",
                {":/store/cash: expected a whole number, found 1.5"}},
        BadFile{"unknownSelection",
                "{" + kTrack + R"(, "selection": {"levelNum": 3, "freemode": true}, "steps": []})",
                {":/selection/freemode: unknown key \"freemode\"; expected one of \"levelNum\", "
                 "\"highwayLevelNum\", \"offroadLevelNum\", \"multiPlayerLevelNum\", \"isNext\", "
                 "\"freeMode\", \"highwayFreeMode\", \"offroadMode\", \"highwayMode\", "
                 "\"multiPlayerMode\", \"isRestart\""}},
        BadFile{"unknownButtonRole",
                "{" + kTrack + R"(, "autopilot": {"buttons": {"answr": ["phone"]}}, "steps": []})",
                {":/autopilot/buttons/answr: unknown key \"answr\"; expected one of \"answer\", "
                 "\"skip\", \"continue\", \"video\", \"pay\", \"decline\""}},
        BadFile{"unknownAction",
                withSteps(R"({"jump": 3})"),
                {":/steps/0/jump: unknown key \"jump\"; expected one of \"wait\", \"press\", "
                 "\"place\", \"drive\", \"expect\", \"print\", \"relaunch\", \"back\", "
                 "\"pause\", \"hold\", \"pressRefused\""}},
        BadFile{"twoActionsInAStep",
                withSteps(R"({"wait": 1, "press": "a"})"),
                {":/steps/0: expected exactly one action, one of \"wait\", \"press\", \"place\", "
                 "\"drive\", \"expect\", \"print\", \"relaunch\", \"back\", \"pause\", "
                 "\"hold\", \"pressRefused\""}},
        BadFile{"endlessWait",
                withSteps(R"({"wait": 1e9})"),
                {":/steps/0/wait: expected a number from 0 to 3600, found 1000000000"}},
        BadFile{"driveWithoutLimit",
                withSteps(R"({"drive": {"until": {"inside": "goal"}}})"),
                {":/steps/0/drive: missing \"within\": the most seconds to drive"}},
        BadFile{"holdWithoutTime",
                withSteps(R"({"hold": {"throttle": 1}})"),
                {":/steps/0/hold: missing \"for\": the seconds to hold"}},
        BadFile{"throttlePastFull",
                withSteps(R"({"hold": {"throttle": 2, "for": 1}})"),
                {":/steps/0/hold/throttle: expected a number from -1 to 1, found 2"}},
        BadFile{"unknownFlag",
                withSteps(R"({"expect": {"flag": "menuManager.isnext", "is": true}})"),
                {":/steps/0/expect/flag: no flag \"menuManager.isnext\"; expected one of "
                 "\"menuManager.levelNum\", \"menuManager.highwayLevelNum\", "
                 "\"menuManager.offroadLevelNum\", \"menuManager.multiPlayerLevelNum\", "
                 "\"menuManager.isNext\", \"menuManager.freeMode\", "
                 "\"menuManager.highwayFreeMode\", \"menuManager.offroadMode\", "
                 "\"menuManager.highwayMode\", \"menuManager.multiPlayerMode\", "
                 "\"gameplay.isRestart\", \"win_lose_checker.isPicked\", \"driverScript.start\", "
                 "\"fuelFilling.startFilling\", \"activePickUpPoint.activePickPoint\", "
                 "\"distanceCalculator.start_Calculate\", \"MultiPlayer_Manager.isOpponent\", "
                 "\"trigger.stopPlz\""}},
        BadFile{"flagComparedAsNumber",
                withSteps(R"({"expect": {"flag": "gameplay.isRestart", "atLeast": 1}})"),
                {":/steps/0/expect/atLeast: \"atLeast\" compares numbers only"}},
        BadFile{"unknownClock",
                withSteps(R"({"expect": {"time": "wall", "atLeast": 1}})"),
                {":/steps/0/expect/time: no clock \"wall\"; expected one of \"scale\", \"game\", "
                 "\"real\", \"sinceLoad\""}},
        BadFile{"oneOfOnANumber",
                withSteps(R"({"expect": {"stored": "cash", "oneOf": ["1"]}})"),
                {":/steps/0/expect/oneOf: \"oneOf\" is for texts only"}},
        BadFile{"negativeSeed",
                "{" + kTrack + R"(, "seed": -3, "steps": []})",
                {":/seed: expected a whole number from 0, found -3"}},
        BadFile{"ofOnAShownFact",
                withSteps(R"({"expect": {"shown": "a", "of": "b"}})"),
                {":/steps/0/expect/of: unknown key \"of\"; expected one of \"shown\", \"is\", "
                 "\"atLeast\", \"atMost\", \"includes\", \"excludes\", \"oneOf\", \"inOrder\""}},
        BadFile{"placeWithoutTheBody",
                withSteps(R"({"place": {"volume": "goal"}})"),
                {":/steps/0/place: expected \"volume\" and \"body\": which body goes where"}},
        BadFile{"pressNothing",
                withSteps(R"({"press": ""})"),
                {":/steps/0/press: expected a non-empty string, found a string \"\""}},
        BadFile{"factWithoutSubject",
                withSteps(R"({"expect": {"is": 3}})"),
                {":/steps/0/expect: expected a fact: one of \"stored\", \"shown\", \"text\", "
                 "\"gauge\", \"events\", \"inside\", \"speed\", \"position\", \"scene\", "
                 "\"flag\", \"time\", \"interactable\", \"engineRunning\", \"maxSpeed\", "
                 "\"volume\", \"sounds\", \"clips\", \"calls\", \"localPosition\", "
                 "\"localRotation\", \"localScale\", \"sprite\", \"imageColor\", "
                 "\"labelColor\", \"texture\", \"material\", \"materialColor\", "
                 "\"lightIntensity\", \"lightColor\", \"fog\", \"ambient\", \"skyBlend\", "
                 "\"skyTint\", \"lensFilter\", \"animatorState\", \"animatorInteger\", "
                 "\"pathMover\""}},
        BadFile{"factMisspelt",
                withSteps(R"({"expect": {"lightIntensty": "lamp", "atLeast": 1}})"),
                {":/steps/0/expect/lightIntensty: no fact \"lightIntensty\", did you mean "
                 "\"lightIntensity\"?"}},
        BadFile{"unknownCallLog",
                withSteps(R"({"expect": {"calls": "adverts", "includes": "show banner"}})"),
                {":/steps/0/expect/calls: no call log \"adverts\"; expected one of \"ads\", "
                 "\"push\", \"device\""}},
        BadFile{"unknownTag",
                withSteps(R"({"expect": {"speed": true, "tagged": "oponent", "atLeast": 1}})"),
                {":/steps/0/expect/tagged: no tag \"oponent\" in the game, did you mean "
                 "\"opponent\"?"}},
        BadFile{
            "ofAndTagged",
            withSteps(
                R"({"expect": {"position": true, "of": "a", "tagged": "AI", "is": [0, 0, 0]}})"),
            {":/steps/0/expect: give \"of\" or \"tagged\", not both"}},
        BadFile{"withinWithoutIs",
                withSteps(R"({"expect": {"lightIntensity": "lamp", "atLeast": 1, "within": 0.5}})"),
                {":/steps/0/expect/within: \"within\" goes with \"is\": how far off it may be"}},
        BadFile{"animatorIntegerWithoutItsName",
                withSteps(R"({"expect": {"animatorInteger": "gate", "is": 1}})"),
                {":/steps/0/expect: missing \"parameter\": the name it reads"}},
        BadFile{"positionNotThreeNumbers",
                withSteps(R"({"expect": {"position": true, "is": [1, 2]}})"),
                {":/steps/0/expect/is: expected a vector [x, y, z], found an array"}},
        BadFile{"colourOutOfRange",
                withSteps(R"({"expect": {"fog": true, "is": [2, 0, 0]}})"),
                {":/steps/0/expect/is: colour element 0 is 2; it must be from 0 to 1"}},
        BadFile{"inOrderOnANumber",
                withSteps(R"({"expect": {"stored": "cash", "inOrder": ["1"]}})"),
                {":/steps/0/expect/inOrder: \"inOrder\" is for events, sounds, clips and calls "
                 "only"}},
        BadFile{"withinOnAList",
                withSteps(R"({"expect": {"calls": "ads", "is": [], "within": 1}})"),
                {":/steps/0/expect/within: unknown key \"within\"; expected one of \"calls\", "
                 "\"is\", \"atLeast\", \"atMost\", \"includes\", \"excludes\", \"oneOf\", "
                 "\"inOrder\""}},
        BadFile{"textWithoutExpectation",
                withSteps(R"({"expect": [{"text": "Canvas/hud/status"}]})"),
                {":/steps/0/expect/0: expected what it should be: \"is\""}},
        BadFile{"atLeastOnText",
                withSteps(R"({"expect": [{"text": "Canvas/hud/status", "atLeast": 2}]})"),
                {":/steps/0/expect/0/atLeast: \"atLeast\" compares numbers only"}},
        BadFile{"printedComparison",
                withSteps(R"({"print": {"stored": "cash", "is": 3}})"),
                {":/steps/0/print: a printed fact takes no comparison"}},
        BadFile{"eventsNotAList",
                withSteps(R"({"expect": {"events": true, "is": "a"}})"),
                {":/steps/0/expect/is: expected an array of names, found a string \"a\""}}),
    [](const auto& param) { return std::string(param.param.name); });

// The chosen level is checked against the scene's levels before anything plays; free mode and the
// slots of other scenes are not.
struct ChosenLevel {
  // Becomes the last part of the test's name through the lambda of the suite, so it has to be
  // unique within its table and a valid piece of an identifier.
  const char* name;
  // JSON text whose meaning depends on the suite. ChosenLevelTest puts it in as the object under
  // "selection", while UnknownObjectTest reuses the struct and puts one or more steps here.
  const char* selection;
  const char* error;  // after the file name; nullptr for none
};

// Separate from BadScenarioTest because these cases need a scene that can be found: the range of
// levels in the message comes from the scene, not from the scenario file.
class ChosenLevelTest : public ::testing::TestWithParam<ChosenLevel> {};

TEST_P(ChosenLevelTest, IsALevelOfTheScene) {
  const ChosenLevel c = GetParam();
  // Read under kFile, so that the relative path leads to tests/rides/scenes/two_rides.json. The
  // steps are empty, which the reader accepts, so an error here can come only from the scene or
  // the selection.
  const auto read = readScenarioText(
      kFile, std::string(R"({"scene": "../rides/scenes/two_rides.json", "selection": )") +
                 c.selection + R"(, "steps": []})");
  std::vector<std::string> got;
  for (const auto& e : read.errors) got.push_back(e.toString());
  std::vector<std::string> want;
  // With a null error the wanted list stays empty, and the case then demands a reading without any
  // complaint. The null test also keeps a null pointer out of the string addition, which would be
  // undefined behaviour.
  if (c.error) want.push_back(kFile + c.error);
  EXPECT_EQ(got, want);
}

// The scene has levels 0 to 9, so 9 is the last that passes, and 10 and -1 are the nearest that
// fail on either side. Level 12 is out of range too, yet it passes twice: once because freeMode is
// on, and once because it sits in offroadLevelNum, a slot this scene does not use.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenLevelTest,
    ::testing::Values(
        ChosenLevel{"last", R"({"levelNum": 9})", nullptr},
        ChosenLevel{"pastTheLast", R"({"levelNum": 10})",
                    ":/selection/levelNum: level 10 is not a level of the scene (its levels are 0 "
                    "to 9)"},
        ChosenLevel{"negative", R"({"levelNum": -1})",
                    ":/selection/levelNum: level -1 is not a level of the scene (its levels are 0 "
                    "to 9)"},
        ChosenLevel{"freeMode", R"({"levelNum": 12, "freeMode": true})", nullptr},
        ChosenLevel{"otherScenesSlot", R"({"offroadLevelNum": 12})", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

// An object that no scene of the scenario has is refused before anything plays, wherever the
// scenario names it.
class UnknownObjectTest : public ::testing::TestWithParam<ChosenLevel> {};

// The mistakes are found by reading alone, without a runner. That matters for a long scenario: a
// misspelt name in a late step is reported at once and not after the steps before it have played.
TEST_P(UnknownObjectTest, IsRefusedWithItsPlace) {
  const ChosenLevel c = GetParam();
  // The selection field holds steps in this suite. kFile is needed as the file name, since the
  // objects can be looked up only if the track's path resolves.
  const auto read = readScenarioText(kFile, withSteps(c.selection));
  std::vector<std::string> got;
  for (const auto& e : read.errors) got.push_back(e.toString());
  // Exactly one error per case, so the correctly named objects beside the wrong one must cause
  // none. The error pointer is added without a null test, so each case of this suite has to give
  // one.
  EXPECT_EQ(got, std::vector<std::string>{kFile + c.error});
}

// Places count from 0: in "expectedShown" the wrong name is the second fact of the second step,
// hence /steps/1/expect/1. A near spelling earns a suggestion, as "gaol" does for "goal", while
// "finish" resembles nothing and gets none. In "printedText" the bare name "status" is refused
// although Canvas/hud/status exists, so a nested object needs its path. In "objectOfAnotherScene"
// the button playBtn passes after the step that expects mainmenu, and just the misspelt plyBtn is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownObjectTest,
    ::testing::Values(
        ChosenLevel{"pressed", R"({"press": "Canvas/nowhere"})",
                    ":/steps/0/press: no object \"Canvas/nowhere\" in the scene"},
        ChosenLevel{"placedIn", R"({"place": "gaol"})",
                    ":/steps/0/place: no object \"gaol\" in the scene, did you mean \"goal\"?"},
        ChosenLevel{
            "expectedShown",
            R"({"wait": 1}, {"expect": [{"shown": "Canvas/hud"}, {"shown": "Canvas/baner"}]})",
            ":/steps/1/expect/1/shown: no object \"Canvas/baner\" in the scene, did you "
            "mean \"Canvas/banner\"?"},
        ChosenLevel{"driveUntilInside",
                    R"({"drive": {"until": {"inside": "finish"}, "within": 5}})",
                    ":/steps/0/drive/until/inside: no object \"finish\" in the scene"},
        ChosenLevel{"sceneMisspelt", R"({"expect": {"scene": "mainmenue"}})",
                    ":/steps/0/expect/scene: no scene \"mainmenue\" in the game, did you mean "
                    "\"mainmenu\"?"},
        ChosenLevel{"objectOfAnotherScene",
                    R"({"expect": {"scene": "mainmenu"}}, {"press": "Canvas/mainPanel/playBtn"},
                       {"press": "Canvas/mainPanel/plyBtn"})",
                    ":/steps/2/press: no object \"Canvas/mainPanel/plyBtn\" in the scene, did you "
                    "mean \"Canvas/mainPanel/playBtn\"?"},
        ChosenLevel{"lookedAt", R"({"expect": {"sprite": "Canvas/hud/fule", "is": "a"}})",
                    ":/steps/0/expect/sprite: no object \"Canvas/hud/fule\" in the scene, did you "
                    "mean \"Canvas/hud/fuel\"?"},
        ChosenLevel{"clipsOf", R"({"expect": {"clips": true, "of": "rikshaw", "is": []}})",
                    ":/steps/0/expect/of: no object \"rikshaw\" in the scene, did you mean "
                    "\"rickshaw\"?"},
        ChosenLevel{"printedText", R"({"print": {"text": "status"}})",
                    ":/steps/0/print/text: no object \"status\" in the scene"}),
    [](const auto& param) { return std::string(param.param.name); });

// Plays a scenario on the test track; what it printed and what it complained of.
struct Played {
  // Starts at -1, which differs from the 0 and 1 that the cases expect, so a result that was not
  // filled in cannot pass for a run.
  int rc = -1;
  std::string out, err;
};

// Reads a stream from its start to its end and closes it. The caller gives up the handle: it must
// not be used or closed again afterwards, so each stream can be read once.
std::string slurp(std::FILE* f) {
  // The runner leaves the position behind its last write, where a read would find nothing. C also
  // demands a repositioning call between writing to a stream and reading from it.
  std::rewind(f);
  std::string text;
  // The character is kept in an int, because EOF lies outside the range of byte values. In a char,
  // a byte of 0xFF could be taken for the end of the text, or the end could be missed.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// Reads and runs one scenario and returns all that it wrote. The parameter more is spliced in
// right behind the scene, so it has to begin with a comma when it is not empty: passing , "store":
// {"cash": 5} gives an object with the keys scene, store and steps. The scene parameter is
// likewise a key with its value, not a bare path.
Played play(const std::string& steps, const std::string& more = "",
            const std::string& scene = kTrack) {
  const auto read = readScenarioText(kFile, "{" + scene + more + R"(, "steps": [)" + steps + "]}");
  // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
  // function that returns one. A scenario with reading errors is therefore marked as a failure
  // here but still handed to the runner.
  EXPECT_TRUE(read.errors.empty()) << rk::scene::joinErrors(read.errors);
  // The runner writes to C streams, so the output is caught in temporary files. They delete
  // themselves when closed, which slurp does.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Played p;
  // The runner is a temporary that is gone at the end of this statement, so the run is over and
  // the runner destroyed before the streams are read.
  p.rc = rickshaw::scenario::ScenarioRunner(read.scenario, out, err).run();
  p.out = slurp(out);
  p.err = slurp(err);
  return p;
}

// One scenario that reads without errors, and how its run has to end. The fields steps and more go
// to play() as they are, so the same rules about brackets and the leading comma hold for them.
struct Check {
  const char* name;
  std::string steps;
  std::string more;  // other top-level keys
  // 0 when the run went through, 1 when a step failed or the scene did not load. It is compared
  // apart from the message, so a run that complains but still returns 0 is caught.
  int rc;
  std::string err;  // the last line, after the file name; empty: nothing
};

// An overload for this struct too, since the one for BadFile does not apply to it. Both check
// suites share it.
void PrintTo(const Check& c, std::ostream* os) {
  *os << c.name;
}

// Runs its cases on the test track. It shares the Check struct with LookCheckTest, but each needs
// its own type, because the cases are tied to the fixture by name.
class ScenarioCheckTest : public ::testing::TestWithParam<Check> {};

// Each case builds and plays its own scenario from the beginning, so a case cannot lean on the
// stored values or the selection that another one set up.
TEST_P(ScenarioCheckTest, PassesOrSaysWhatWasExpectedAndFound) {
  const Check& c = GetParam();
  const Played p = play(c.steps, c.more);
  EXPECT_EQ(p.rc, c.rc) << p.err;
  // The two branches differ in strictness. Without an expected message, the error stream has to be
  // entirely empty, so even a harmless remark fails the case. With one, just the end of the stream
  // is compared, which lets other lines come before it. The line break is part of the comparison,
  // so nothing may follow the message.
  if (c.err.empty())
    EXPECT_EQ(p.err, "");
  else
    EXPECT_TRUE(p.err.ends_with(kFile + c.err + "\n")) << p.err;
}

// The fact "gauge" names no object of its own, so the scenario has to say which one is the gauge.
// Passed as the field more, hence the leading comma.
const std::string kGauge = R"(, "autopilot": {"gauge": "Canvas/hud/fuel"})";

// In "gameTimeStandsStillInAPause" the scenario waits 1 s and pauses 2 s: real time reaches 3.06 s
// and breaks its limit of 2.5, while the error at /expect/1 shows that fact 0, game time at most
// 1.1 s, held. A relaunch puts levelNum back from 2 to 0 but keeps the stored cash of 700. The
// check inOrder allows other calls in between: "initialise" and "request rewardedVideo" pass with
// two requests between them. "sceneThatDoesNotLoad" adds a second "scene" key; the error names
// that later one, and it comes from the run, not from the reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioCheckTest,
    ::testing::Values(
        Check{"storedHolds", R"({"expect": {"stored": "cash", "is": 700}})",
              R"(, "store": {"cash": 700})", 0, ""},
        Check{"storedDiffers", R"({"expect": {"stored": "cash", "atLeast": 1000}})",
              R"(, "store": {"cash": 700})", 1,
              ":/steps/0/expect: stored \"cash\": expected at least 1000, found 700"},
        Check{"neverStoredReadsZero", R"({"expect": {"stored": "levels", "is": 1}})", "", 1,
              ":/steps/0/expect: stored \"levels\": expected 1, found 0"},
        Check{"labelText", R"({"expect": [{"text": "Canvas/hud/status", "is": "Drive on."}]})", "",
              1,
              ":/steps/0/expect/0: text of 'Canvas/hud/status': expected \"Drive on.\", found "
              "\"Drive to the goal.\""},
        Check{"gauge", R"({"expect": {"gauge": true, "atMost": 0.5}})", kGauge, 1,
              ":/steps/0/expect: the fuel gauge: expected at most 0.5, found 0.6"},
        Check{
            "pressHidesTheBanner",
            R"({"press": "Canvas/banner/close"}, {"wait": 0.1}, {"expect": {"shown": "Canvas/banner"}})",
            "", 1, ":/steps/2/expect: 'Canvas/banner': expected shown, found no such object"},
        Check{"pressLocked", R"({"press": "Canvas/locked"})", "", 1,
              ":/steps/0/press: 'Canvas/locked' cannot be pressed now (not interactable)"},
        Check{"pressNotAButton", R"({"press": "Canvas/hud"})", "", 1,
              ":/steps/0/press: 'Canvas/hud' has no Button"},
        Check{"placeInAVolume",
              R"({"place": "goal"}, {"wait": 0.5}, {"expect": {"inside": "goal"}})", "", 0, ""},
        Check{"placeInAnythingElse", R"({"place": "Canvas/hud"})", "", 1,
              ":/steps/0/place: 'Canvas/hud' has no BoxCollider to be placed in"},
        Check{"driveTimesOut", R"({"drive": {"until": [{"inside": "goal"}], "within": 1}})", "", 1,
              ":/steps/0/drive: not reached within 1 s; the rickshaw in 'goal': expected inside, "
              "found outside"},
        Check{"noEventsYet", R"({"expect": {"events": true, "includes": "gameplay_city_level1"}})",
              "", 1,
              ":/steps/0/expect: the analytics events: expected to include "
              "\"gameplay_city_level1\", found []"},
        Check{"pressNotRefused", R"({"pressRefused": "Canvas/banner/close"})", "", 1,
              ":/steps/0/pressRefused: 'Canvas/banner/close' pressed; it should have been refused"},
        Check{"lockedIsRefused", R"({"pressRefused": "Canvas/locked"})", "", 0, ""},
        Check{"flagDiffers", R"({"expect": {"flag": "menuManager.isNext", "is": true}})", "", 1,
              ":/steps/0/expect: menuManager.isNext: expected true, found false"},
        Check{"slotFromTheSelection", R"({"expect": {"flag": "menuManager.levelNum", "is": 2}})",
              R"(, "selection": {"levelNum": 2})", 0, ""},
        Check{"relaunchZeroesTheSelection",
              R"({"relaunch": true}, {"expect": {"flag": "menuManager.levelNum", "is": 2}})",
              R"(, "selection": {"levelNum": 2})", 1,
              ":/steps/1/expect: menuManager.levelNum: expected 2, found 0"},
        Check{
            "gameTimeStandsStillInAPause",
            R"({"wait": 1}, {"pause": 2}, {"expect": [{"time": "game", "atMost": 1.1}, {"time": "real", "atMost": 2.5}]})",
            "", 1, ":/steps/2/expect/1: the real time (s): expected at most 2.5, found 3.06"},
        Check{"labelNotOneOf",
              R"({"expect": {"text": "Canvas/hud/status", "oneOf": ["Drive on.", "Stop."]}})", "",
              1,
              ":/steps/0/expect: text of 'Canvas/hud/status': expected one of [\"Drive on.\", "
              "\"Stop.\"], found \"Drive to the goal.\""},
        Check{
            "labelOneOf",
            R"({"expect": {"text": "Canvas/hud/status", "oneOf": ["Stop.", "Drive to the goal."]}})",
            R"(, "seed": 99)", 0, ""},
        Check{"eventThatDidNotHappen",
              R"({"expect": {"events": true, "excludes": "failed_city_level1"}})", "", 0, ""},
        Check{"placeANamedBody",
              R"({"place": {"volume": "goal", "body": "rickshaw"}}, {"wait": 0.5},
                 {"expect": [{"inside": "goal", "of": "rickshaw"}, {"speed": true, "of": "rickshaw", "atMost": 1}]})",
              "", 0, ""},
        Check{"namedBodyOutside", R"({"expect": {"inside": "goal", "of": "rickshaw"}})", "", 1,
              ":/steps/0/expect: 'rickshaw' in 'goal': expected inside, found outside"},
        Check{"lockedNotInteractable", R"({"expect": {"interactable": "Canvas/locked"}})", "", 1,
              ":/steps/0/expect: 'Canvas/locked' interactable: expected true, found false"},
        Check{"engineOfANonVehicle", R"({"expect": {"engineRunning": "goal"}})", "", 1,
              ":/steps/0/expect: the engine of 'goal' running: expected true, found no "
              "VehicleController on it"},
        Check{"noSoundHeard", R"({"wait": 0.5}, {"expect": {"sounds": true, "includes": "horn"}})",
              "", 1, ":/steps/1/expect: the sounds heard: expected to include \"horn\", found []"},
        Check{"fullVolume", R"({"expect": {"volume": true, "is": 1}})", "", 0, ""},
        Check{"sceneDiffers", R"({"expect": {"scene": "mainmenu"}})", "", 1,
              ":/steps/0/expect: the scene: expected \"mainmenu\", found \"testTrack\""},
        Check{
            "relaunchKeepsTheStore",
            R"({"relaunch": true}, {"expect": [{"scene": "testTrack"}, {"stored": "cash", "is": 700}]})",
            R"(, "store": {"cash": 700})", 0, ""},
        Check{"adsCallsInOrder",
              R"({"expect": {"calls": "ads", "inOrder": ["initialise", "request rewardedVideo"]}})",
              "", 0, ""},
        Check{"adsCallsOutOfOrder",
              R"({"expect": {"calls": "ads", "inOrder": ["request rewardedVideo", "initialise"]}})",
              "", 1,
              ":/steps/0/expect: the ads calls: expected [\"request rewardedVideo\", "
              "\"initialise\"] in this order, found [\"initialise\", \"request banner\", "
              "\"request interstitialLoading\", \"request rewardedVideo\", \"request "
              "rectBanner\"]"},
        Check{"noPushServiceOutsideTheSplash", R"({"expect": {"calls": "push", "is": []}})", "", 0,
              ""},
        Check{"noLinkOpened", R"({"expect": {"calls": "device", "includes": "quit"}})", "", 1,
              ":/steps/0/expect: the device calls: expected to include \"quit\", found []"},
        Check{"speedOfATaggedBody",
              R"({"expect": {"speed": true, "tagged": "Player", "atMost": 0.5}})", "", 0, ""},
        Check{"volumeOfATaggedBody", R"({"expect": {"inside": "goal", "tagged": "Player"}})", "", 1,
              ":/steps/0/expect: the body tagged \"Player\" in 'goal': expected inside, found "
              "outside"},
        Check{"sceneThatDoesNotLoad", R"({"wait": 1})", R"(, "scene": "missing.json")", 1,
              ":/scene: the scene file \"" + std::string(RK_SOURCE_DIR) +
                  "/tests/scenario/missing.json\" does not load"}),
    [](const auto& param) { return std::string(param.param.name); });

// The looks of things, on a scene that holds one of each: a false fact names the look, the
// expected and the seen value.
const std::string kLooks = R"("scene": "looks.json")";

// A fixture of its own, so that these cases run on the scene with the looks and get their own
// group of test names, while the table keeps the same Check struct.
class LookCheckTest : public ::testing::TestWithParam<Check> {};

TEST_P(LookCheckTest, PassesOrSaysWhatWasExpectedAndFound) {
  const Check& c = GetParam();
  // The third argument replaces the default track. The file looks.json has to lie in the same
  // folder as kFile, since its path has no folder part.
  const Played p = play(c.steps, c.more, kLooks);
  EXPECT_EQ(p.rc, c.rc) << p.err;
  // The same rule as for the track: silence when no message is expected, otherwise the stream has
  // to end with the message and its line break.
  if (c.err.empty())
    EXPECT_EQ(p.err, "");
  else
    EXPECT_TRUE(p.err.ends_with(kFile + c.err + "\n")) << p.err;
}

// Ends with a comma, so a case has to append at least one more step. It takes up steps 0 and 1,
// which makes the first appended step /steps/2. The wait gives the walker time to meet the crate
// before anything is checked.
const std::string kCrateInTheWalkersWay =
    R"({"place": {"volume": "walker/ahead", "body": "crate"}}, {"wait": 0.2}, )";

// Turns are compared as turns: -270 degrees passes for a crate at 90, while 80 within 5 fails
// because it is 10 off. The lamp at height 4 passes for 4.05 within 0.1 and fails without
// "within". A colour of three numbers gets an alpha of 1, so [1, 1, 0] does not match a label with
// alpha 0.5. In "clipsOfTheLastStepOnly" the short wait is step 2, and both expect steps after it
// still see its clip "idle": checking does not clear the list. An object without the needed
// component fails with a message that says so.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookCheckTest,
    ::testing::Values(
        Check{"fog", R"({"expect": {"fog": true, "is": [0.5, 0.5, 0.6]}})", "", 0, ""},
        Check{"ambientAsTheScenesWriteIt", R"({"expect": {"ambient": true, "is": "#336699"}})", "",
              0, ""},
        Check{"skyBlendDiffers", R"({"expect": {"skyBlend": true, "is": 1}})", "", 1,
              ":/steps/0/expect: the sky's blend: expected 1, found 0.25"},
        Check{"skyTintWithin",
              R"({"expect": {"skyTint": true, "is": [0.21, 0.3, 0.4], "within": 0.02}})", "", 0,
              ""},
        Check{"spriteDiffers", R"({"expect": {"sprite": "Canvas/badge", "is": "badgeRed"}})", "", 1,
              ":/steps/0/expect: the sprite of 'Canvas/badge': expected \"badgeRed\", found "
              "\"fuelGauge\""},
        Check{"labelColorDiffers", R"({"expect": {"labelColor": "Canvas/title", "is": [1, 1, 0]}})",
              "", 1,
              ":/steps/0/expect: the label colour of 'Canvas/title': expected [1, 1, 0, 1], found "
              "[1, 1, 0, 0.5]"},
        Check{"imageColor", R"({"expect": {"imageColor": "Canvas/badge", "is": [0, 1, 0, 1]}})", "",
              0, ""},
        Check{"localPositionWithin",
              R"({"expect": {"localPosition": "lamp", "is": [0, 4.05, 0], "within": 0.1}})", "", 0,
              ""},
        Check{"localPositionOff", R"({"expect": {"localPosition": "lamp", "is": [0, 4.05, 0]}})",
              "", 1,
              ":/steps/0/expect: the local position of 'lamp': expected [0, 4.05, 0], found [0, 4, "
              "0]"},
        Check{"localRotationTheSameTurn",
              R"({"expect": {"localRotation": "crate", "is": [0, -270, 0]}})", "", 0, ""},
        Check{"localRotationOff",
              R"({"expect": {"localRotation": "crate", "is": [0, 80, 0], "within": 5}})", "", 1,
              ":/steps/0/expect: the local rotation (degrees) of 'crate': expected [0, 80, 0] "
              "within 5, found [0, 90, 0]"},
        Check{"localScale", R"({"expect": {"localScale": "crate", "is": [2, 1, 1]}})", "", 0, ""},
        Check{"textureDiffers", R"({"expect": {"texture": "crate", "is": "rickshawPaint"}})", "", 1,
              ":/steps/0/expect: the material's texture of 'crate': expected \"rickshawPaint\", "
              "found \"road\""},
        Check{"material",
              R"({"expect": {"material": "crate", "oneOf": ["looksPaint", "asphalt"]}})", "", 0,
              ""},
        Check{"materialColorOfAnotherProperty",
              R"({"expect": {"materialColor": "crate", "property": "_Tint", "is": [1, 0, 0]}})", "",
              1,
              ":/steps/0/expect: the material colour of 'crate' (_Tint): expected [1, 0, 0, 1], "
              "found no colour \"_Tint\" on the material \"looksPaint\""},
        Check{"lightIntensityBelow", R"({"expect": {"lightIntensity": "lamp", "atLeast": 3}})", "",
              1, ":/steps/0/expect: the light intensity of 'lamp': expected at least 3, found 2.5"},
        Check{"lightColorOfAnImage",
              R"({"expect": {"lightColor": "Canvas/badge", "is": [1, 1, 1]}})", "", 1,
              ":/steps/0/expect: the light colour of 'Canvas/badge': expected [1, 1, 1, 1], found "
              "no Light on it"},
        Check{"lensFilter", R"({"expect": {"lensFilter": "camera", "is": [0.4, 0.2, 0.7]}})", "", 0,
              ""},
        Check{"animatorStateAtTheStart", R"({"expect": {"animatorState": "gate", "is": "idle"}})",
              "", 0, ""},
        Check{"animatorIntegerDiffers",
              R"({"expect": {"animatorInteger": "gate", "parameter": "open", "is": 1}})", "", 1,
              ":/steps/0/expect: the animator integer of 'gate' (open): expected 1, found 0"},
        Check{"gateOpensForABody",
              R"({"place": {"volume": "gate", "body": "crate"}}, {"wait": 0.2},
                 {"expect": {"animatorState": "gate", "is": "gateAnimation"}})",
              "", 0, ""},
        Check{"walkerWaitsForABody",
              kCrateInTheWalkersWay + R"({"expect": [{"pathMover": "walker", "is": "paused"},
                 {"clips": true, "of": "walker", "inOrder": ["idle", "idle"]}]})",
              "", 0, ""},
        Check{"walkerMovesOn", R"({"expect": {"pathMover": "walker", "is": "paused"}})", "", 1,
              ":/steps/0/expect: the path mover (moving, paused or off) of 'walker': expected "
              "\"paused\", found \"moving\""},
        Check{"clipsOfTheLastStepOnly", kCrateInTheWalkersWay + R"({"wait": 0.01},
                 {"expect": {"clips": true, "excludes": "walk"}}, {"expect": {"clips": true, "is": []}})",
              "", 1, ":/steps/4/expect: the clips started: expected [], found [\"idle\"]"},
        Check{
            "positionOfATaggedBody",
            R"({"expect": {"position": true, "tagged": "People", "is": [-20, 0, 0], "within": 0.1}})",
            "", 0, ""},
        Check{"positionOfABodyThatMoved",
              R"({"wait": 1}, {"expect": {"position": true, "of": "walker", "is": [-20, 0, 0]}})",
              "", 1,
              ":/steps/1/expect: the position of 'walker': expected [-20, 0, 0], found [-20, 0, "
              "1.224]"},
        Check{"positionWithNoRickshaw", R"({"expect": {"position": true, "is": [0, 0, 0]}})", "", 1,
              ":/steps/0/expect: the position of the rickshaw: expected [0, 0, 0], found no "
              "rickshaw being driven"}),
    [](const auto& param) { return std::string(param.param.name); });

// The long run of the suite: the autopilot has to bring the rickshaw to the goal by itself, where
// the cases above put it there with "place".
TEST(ScenarioRun, TheAutopilotDrivesTheTrackToTheGoal) {
  // The drive gives up after 60 s, as "driveTimesOut" shows with a limit of 1 s. The speed fact
  // stands beside the goal so that the test is about stopping there and not about rushing through.
  const Played p = play(
      R"({"drive": {"until": [{"inside": "goal"}, {"speed": true, "atMost": 0.3}], "within": 60}},
         {"print": [{"speed": true}, {"stored": "cash"}]})",
      R"(, "store": {"cash": 5})");
  // A drive that runs out of time returns 1, so this line is the check that the goal was reached.
  // The error text is shown on failure, because it says which fact was still open.
  EXPECT_EQ(p.rc, 0) << p.err;
  // Looks for the stored cash alone, since the speed printed before it depends on the drive. The
  // line break in the pattern matters: without it, a value of 50 would match as well.
  EXPECT_NE(p.out.find("stored \"cash\" = 5\n"), std::string::npos) << p.out;
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

// From the game's first scene: the exit button's "yes" quits, and the run ends there cleanly.
TEST(ScenarioRun, TheExitButtonEndsARunFromTheSplash) {
  // The steps count from 0: wait, look for the main panel, press exit, press yes, check the cash.
  // The last one is a tripwire. No cash is stored, and a value that was not stored reads as 0, so
  // expecting -1 would fail the run if the step were played after the quit.
  const auto read = readScenarioText(kFile, R"({"start": "splash", "store": {"once": 2}, "steps": [
      {"wait": 2.6}, {"expect": {"shown": "Canvas/mainPanel"}},
      {"press": "Canvas/mainPanel/exitBtn"}, {"press": "Canvas/exitPanel/yesBtn"},
      {"expect": {"stored": "cash", "is": -1}}]})");
  // ASSERT works here because a test body returns nothing. It stops the test before a scenario
  // that did not read properly is run.
  ASSERT_TRUE(read.errors.empty()) << rk::scene::joinErrors(read.errors);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // A quit counts as a success: 0 although a step is left over. It is also the proof that the step
  // expecting -1 was not played, since its failure would give 1.
  EXPECT_EQ(rickshaw::scenario::ScenarioRunner(read.scenario, out, err).run(), 0);
  EXPECT_EQ(slurp(err), "");
  // Step 3 is the press on yesBtn, so the message has to name the press that quit the game and not
  // the step after it. Reading the stream closes it, so the text is fetched once, inside the
  // check.
  EXPECT_NE(slurp(out).find("the game quit at /steps/3; the steps after it do not run"),
            std::string::npos);
}

}  // namespace
}  // namespace rktest
