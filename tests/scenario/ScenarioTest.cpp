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
const std::string kTrack = R"("scene": "../autopilot/track.json")";

std::string withSteps(const std::string& steps) {
  return "{" + kTrack + R"(, "steps": [)" + steps + "]}";
}

struct BadFile {
  const char* name;
  std::string text;
  std::vector<std::string> errors;  // after the file name
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class BadScenarioTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadScenarioTest, NamesThePlaceAndWhatIsWrong) {
  const auto read = readScenarioText("bad.json", GetParam().text);
  std::vector<std::string> got;
  for (const auto& e : read.errors) got.push_back(e.toString());
  std::vector<std::string> want;
  for (const auto& e : GetParam().errors) want.push_back("bad.json" + e);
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
                 "\"store\", \"selection\", \"videos\", \"frameSeconds\", \"autopilot\", "
                 "\"steps\""}},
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
                 "\"place\", \"drive\", \"expect\", \"print\""}},
        BadFile{"twoActionsInAStep",
                withSteps(R"({"wait": 1, "press": "a"})"),
                {":/steps/0: expected exactly one action, one of \"wait\", \"press\", \"place\", "
                 "\"drive\", \"expect\", \"print\""}},
        BadFile{"endlessWait",
                withSteps(R"({"wait": 1e9})"),
                {":/steps/0/wait: expected a number from 0 to 3600, found 1000000000"}},
        BadFile{"driveWithoutLimit",
                withSteps(R"({"drive": {"until": {"inside": "goal"}}})"),
                {":/steps/0/drive: missing \"within\": the most seconds to drive"}},
        BadFile{"pressNothing",
                withSteps(R"({"press": ""})"),
                {":/steps/0/press: expected a non-empty string, found a string \"\""}},
        BadFile{"factWithoutSubject",
                withSteps(R"({"expect": {"cash": 3}})"),
                {":/steps/0/expect: expected a fact: one of \"stored\", \"shown\", \"text\", "
                 "\"gauge\", \"events\", \"inside\", \"speed\""}},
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
                {":/steps/0/expect/is: expected an array of event names, found a string \"a\""}}),
    [](const auto& param) { return std::string(param.param.name); });

// The chosen level is checked against the scene's levels before anything plays; free mode and the
// slots of other scenes are not.
struct ChosenLevel {
  const char* name;
  const char* selection;
  const char* error;  // after the file name; nullptr for none
};

class ChosenLevelTest : public ::testing::TestWithParam<ChosenLevel> {};

TEST_P(ChosenLevelTest, IsALevelOfTheScene) {
  const ChosenLevel c = GetParam();
  const auto read = readScenarioText(
      kFile, std::string(R"({"scene": "../rides/scenes/two_rides.json", "selection": )") +
                 c.selection + R"(, "steps": []})");
  std::vector<std::string> got;
  for (const auto& e : read.errors) got.push_back(e.toString());
  std::vector<std::string> want;
  if (c.error) want.push_back(kFile + c.error);
  EXPECT_EQ(got, want);
}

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

// Plays a scenario on the test track; what it printed and what it complained of.
struct Played {
  int rc = -1;
  std::string out, err;
};

std::string slurp(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

Played play(const std::string& steps, const std::string& more = "") {
  const auto read = readScenarioText(kFile, "{" + kTrack + more + R"(, "steps": [)" + steps + "]}");
  EXPECT_TRUE(read.errors.empty()) << rk::scene::joinErrors(read.errors);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Played p;
  p.rc = rickshaw::scenario::ScenarioRunner(read.scenario, out, err).run();
  p.out = slurp(out);
  p.err = slurp(err);
  return p;
}

struct Check {
  const char* name;
  std::string steps;
  std::string more;  // other top-level keys
  int rc;
  std::string err;  // the last line, after the file name; empty: nothing
};

void PrintTo(const Check& c, std::ostream* os) {
  *os << c.name;
}

class ScenarioCheckTest : public ::testing::TestWithParam<Check> {};

TEST_P(ScenarioCheckTest, PassesOrSaysWhatWasExpectedAndFound) {
  const Check& c = GetParam();
  const Played p = play(c.steps, c.more);
  EXPECT_EQ(p.rc, c.rc) << p.err;
  if (c.err.empty())
    EXPECT_EQ(p.err, "");
  else
    EXPECT_TRUE(p.err.ends_with(kFile + c.err + "\n")) << p.err;
}

const std::string kGauge = R"(, "autopilot": {"gauge": "Canvas/hud/fuel"})";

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
        Check{"pressMissing", R"({"press": "Canvas/nowhere"})", "", 1,
              ":/steps/0/press: no object at 'Canvas/nowhere'"},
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
        Check{"sceneThatDoesNotLoad", R"({"wait": 1})", R"(, "scene": "missing.json")", 1,
              ":/scene: the scene file \"" + std::string(RK_SOURCE_DIR) +
                  "/tests/scenario/missing.json\" does not load"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScenarioRun, TheAutopilotDrivesTheTrackToTheGoal) {
  const Played p = play(
      R"({"drive": {"until": [{"inside": "goal"}, {"speed": true, "atMost": 0.3}], "within": 60}},
         {"print": [{"speed": true}, {"stored": "cash"}]})",
      R"(, "store": {"cash": 5})");
  EXPECT_EQ(p.rc, 0) << p.err;
  EXPECT_NE(p.out.find("stored \"cash\" = 5\n"), std::string::npos) << p.out;
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

// From the game's first scene: the exit button's "yes" quits, and the run ends there cleanly.
TEST(ScenarioRun, TheExitButtonEndsARunFromTheSplash) {
  const auto read = readScenarioText(kFile, R"({"start": "splash", "store": {"once": 2}, "steps": [
      {"wait": 2.6}, {"expect": {"shown": "Canvas/mainPanel"}},
      {"press": "Canvas/mainPanel/exitBtn"}, {"press": "Canvas/exitPanel/yesBtn"},
      {"expect": {"shown": "nothing here"}}]})");
  ASSERT_TRUE(read.errors.empty()) << rk::scene::joinErrors(read.errors);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(rickshaw::scenario::ScenarioRunner(read.scenario, out, err).run(), 0);
  EXPECT_EQ(slurp(err), "");
  EXPECT_NE(slurp(out).find("the game quit at /steps/3; the steps after it do not run"),
            std::string::npos);
}

}  // namespace
}  // namespace rktest
