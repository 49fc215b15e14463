// Replays: a city level recorded with the autopilot plays back with the same hash at every step;
// a recording whose inputs or hashes were changed is refused, naming the step or the input; a
// replay file that does not read is refused, naming the place in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/play/PlayRunner.h"
#include "app/replay/Recording.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "engine/SqliteStore.h"

namespace rickshaw::replay {
namespace {

// The source folder is a string set at build time, so the test finds the scene from whatever
// folder it is run in.
const std::string kCity = RK_SOURCE_DIR "/assets/scenes/city.json";

// Recording and replay both take their options from here, so apart from the seed they cannot drift
// apart. The range 0 to 0 is a single level.
play::PlayOptions cityLevel(std::uint64_t seed) {
  play::PlayOptions o;
  o.sceneFile = kCity;
  o.levels = play::LevelRange{0, 0};
  o.unlockFirst = true;
  o.seed = seed;
  return o;
}

// Plays with `tape` on a store holding `store`; the play runner's exit code.
int playWith(play::PlayOptions o, play::LevelTape& tape, const std::map<std::string, int>& store) {
  // A new store for each play, so nothing that one run earns or unlocks reaches the next.
  rk::MemoryStore memory;
  for (const auto& [k, v] : store) memory.setInt(k, v);
  // Only the address is handed over, so the tape has to outlive the run; the callers read its
  // verdict afterwards.
  o.tape = &tape;
  // The runner's output goes nowhere, and the pointer closes the file on the way out.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> quiet(std::fopen("/dev/null", "w"), &std::fclose);
  return play::PlayRunner(o, memory, quiet.get(), quiet.get()).run();
}

// What replaying `r` says: none when every hash agrees.
std::optional<std::string> replay(const Recording& r) {
  ReplayPlayer player(r);
  // Seed and store both come from the recording, because the play has to start from the very state
  // that was recorded.
  play::PlayOptions o = cityLevel(r.seed);
  // The exit code is dropped on purpose here: whether the replay agreed is known to the player,
  // not to the runner.
  playWith(o, player, r.store);
  if (player.finished()) return std::nullopt;
  return player.parted();
}

class ReplayTest : public testing::Test {
 protected:
  // The city's first level, recorded once for every test (the autopilot answers the phone).
  static void SetUpTestSuite() {
    Recording header;
    // The header repeats the options of cityLevel(3). A replay is built from cityLevel with the
    // recording's seed, so the two have to be changed together.
    header.seed = 3;
    header.scenes = {kCity};
    header.levels = play::LevelRange{0, 0};
    header.unlockFirst = true;
    ReplayRecorder recorder(header);
    EXPECT_EQ(playWith(cityLevel(3), recorder, {}), 0);
    // A copy on the heap, since the recorder ends with this function while the tests go on reading
    // the recording.
    recorded = new Recording(recorder.recording());
  }
  static void TearDownTestSuite() { delete recorded; }
  static Recording* recorded;
};
// Null until the suite's set-up has run; the tests only read it or edit copies of it.
Recording* ReplayTest::recorded = nullptr;

TEST_F(ReplayTest, a_recorded_city_level_replays_with_the_same_hash_at_every_step) {
  ASSERT_EQ(recorded->played.size(), 1u);
  const RecordedLevel& level = recorded->played[0];
  EXPECT_EQ(level.scene, "city");
  EXPECT_GT(level.frames, 1000);
  // One hash for each step, so no step can go unchecked in a replay.
  EXPECT_EQ(level.hashes.size(), static_cast<std::size_t>(level.steps));
  EXPECT_FALSE(level.inputs.empty());                                        // the phone answered
  EXPECT_LT(level.controls.size(), static_cast<std::size_t>(level.frames));  // runs merged
  ReplayPlayer player(*recorded);
  playWith(cityLevel(3), player, recorded->store);
  EXPECT_TRUE(player.finished()) << player.parted().value_or("");
  EXPECT_EQ(player.levelsAgreed(), 1);
  // Agreement on the level alone would not show how far the check went, so the number of steps
  // compared must match too.
  EXPECT_EQ(player.stepsChecked(), level.steps);
}

TEST_F(ReplayTest, an_edited_recording_is_refused_naming_the_step_or_the_input) {
  struct Edit {
    const char* what;
    std::function<void(RecordedLevel&)> edit;
    const char* said;
  };
  // Steps count from 1, so hashes[299] belongs to step 300. Flipping its lowest bit is the
  // smallest change a hash can have, and it still has to be found.
  const std::vector<Edit> edits = {
      {"a hash changed", [](RecordedLevel& l) { l.hashes[299].second.parts[0] ^= 1; },
       "step 300 (frame 299"},
      {"the throttle of a run reversed",
       [](RecordedLevel& l) {
         // Only the first run with a clear forward throttle is turned round. A run can stand for
         // many frames, so the rickshaw moves differently for long enough to show.
         for (auto& run : l.controls)
           if (run.driving && run.controls.throttle > 0.5f) {
             run.controls.throttle = -1;
             break;
           }
       },
       "bodies differ from the recording"},
      {"a press moved to a button the game does not have",
       [](RecordedLevel& l) { l.inputs[0].press = "Canvas/nothing"; },
       "presses button 0 of 'Canvas/nothing', which the game does not have"},
      {"a press left out", [](RecordedLevel& l) { l.inputs.clear(); }, "differ from the recording"},
      {"another level", [](RecordedLevel& l) { l.index = 1; },
       "the play went on to city level 1 (index 0) instead"},
  };
  for (const auto& e : edits) {
    // Each edit works on its own copy, so the changes do not add up.
    Recording edited = *recorded;
    e.edit(edited.played[0]);
    const auto said = replay(edited);
    ASSERT_TRUE(said) << e.what;
    EXPECT_NE(said->find(e.said), std::string::npos) << e.what << ": " << *said;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the level.
    EXPECT_EQ(said->rfind("city level", 0), 0u) << *said;
  }
}

// A small recording of two frames for the file's reader.
Recording smallRecording() {
  Recording r;
  r.seed = 9;
  r.scenes = {"assets/scenes/city.json"};
  r.store = {{"cash", 250}};
  RecordedLevel l;
  l.scene = "city";
  l.index = 2;
  // The reader checks these against the lists below: the runs of 2 and 1 frames must add up to 3,
  // and the hashes must reach step 3.
  l.frames = 3;
  l.steps = 3;
  l.controls = {
      {.frames = 2, .driving = true, .controls = {0.25f, -0.1f, 0}, .engineRunning = true},
      {.frames = 1, .driving = false, .controls = {}, .engineRunning = true}};
  // The second input has an empty press and sits at frame 3, one past the last frame of the runs
  // (0 to 2), which is the highest the reader accepts.
  l.inputs = {{.frame = 1, .press = "Canvas/call/answer", .button = 0},
              {.frame = 3, .press = {}, .button = 0}};
  hash::StepHash h;
  h.parts = {1, 2, 3, 4, 5};
  for (long s = 1; s <= 3; ++s) {
    // Only the first part changes from step to step. The other four repeat, which is what the file
    // shortens to "=", so reading back exercises both forms.
    h.parts[0] = static_cast<std::uint64_t>(s) * 0x1234567;
    l.hashes.emplace_back(s, h);
  }
  r.played.push_back(l);
  return r;
}

class ReplayFileTest : public testing::Test {
 protected:
  // The process number in the name keeps test programs that run side by side out of each other's
  // folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("rickshaw-replay-test-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string write(const std::string& text) {
    const auto file = folder / "replay.json";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the path is returned. A second call overwrites the first file.
    std::ofstream(file) << text;
    return file.string();
  }
};

TEST_F(ReplayFileTest, a_recording_reads_back_as_written) {
  const Recording r = smallRecording();
  std::string why;
  const auto back = readRecording(write(toJson(r)), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->seed, 9u);
  EXPECT_EQ(back->store.at("cash"), 250);
  ASSERT_EQ(back->played.size(), 1u);
  const RecordedLevel& l = back->played[0];
  EXPECT_EQ(l.index, 2);
  ASSERT_EQ(l.controls.size(), 2u);
  // -0.1 has no exact binary form, so plain equality holds only if the file keeps enough digits.
  EXPECT_EQ(l.controls[0].controls.steering, -0.1f);  // the float's very bits
  EXPECT_FALSE(l.controls[1].driving);
  ASSERT_EQ(l.inputs.size(), 2u);
  EXPECT_EQ(l.inputs[0].press, "Canvas/call/answer");
  EXPECT_TRUE(l.inputs[1].press.empty());  // the back key, after the last frame
  ASSERT_EQ(l.hashes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(l.hashes[i].second.parts, r.played[0].hashes[i].second.parts);  // "=" undone
}

TEST_F(ReplayFileTest, a_file_that_does_not_read_is_refused_naming_the_place) {
  // The cases search this text literally, spaces included: "version": 1 has one after the colon
  // and "cash":250 has none. A change in how toJson lays out its output has to be followed there.
  const std::string good = toJson(smallRecording());
  Recording lastHashCut = smallRecording();
  lastHashCut.played[0].hashes.pop_back();
  // Changes the first match only. The check is not a fatal one because those cannot be used in a
  // function that returns a value, and the text then comes back unchanged instead of the
  // replacement throwing.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* said;
  };
  // The places count from 0 within the file's arrays: a throttle is entry 1 of its run, after the
  // frame count, hence controls/0/1. Cutting the first run to 1 frame leaves 1 + 1 = 2 against the
  // level's 3.
  const std::vector<Case> cases = {
      {"cut short", good.substr(0, good.size() / 2), "malformed JSON"},
      {"not JSON", "replay", "malformed JSON"},
      {"another version", replaced("\"version\": 1", "\"version\": 2"),
       "/version: version 2 is not one this game replays"},
      {"no version", replaced("\"version\": 1,", ""), "/version: missing"},
      {"a negative seed", replaced("\"seed\": 9", "\"seed\": -9"), "/seed:"},
      {"a key the game does not store", replaced("\"cash\":250", "\"money\":250"),
       "/store/money: not a stored key"},
      {"a throttle out of range", replaced("[2,0.25", "[2,2.5"), "/levels/0/controls/0/1:"},
      {"runs that miss a frame", replaced("[2,0.25", "[1,0.25"),
       "/levels/0/controls: the runs add up to 2 frames; the level has 3"},
      {"an input past the level", replaced("\"frame\":3", "\"frame\":4"),
       "/levels/0/inputs/1/frame: 4 is outside 0 to 3"},
      {"inputs out of order", replaced("\"frame\":3", "\"frame\":0"),
       "/levels/0/inputs/1/frame: comes before the input above it"},
      {"a hash that is not hex", replaced(" 0000000000000002", " 00000000000000zz"),
       "/levels/0/hashes/0: shown objects of step 1"},
      {"the last step's hash cut off", toJson(lastHashCut),
       "/levels/0/hashes: the hashes end at step 2; the level has 3 steps"},
      {"a level of the wrong type", replaced("\"index\": 2", "\"index\": \"2\""),
       "/levels/0/index: expected a whole number"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by the one before cannot pass for this one's.
    std::string why;
    EXPECT_FALSE(readRecording(write(c.text), why)) << c.what;
    EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
  }
  std::string why;
  // A folder can be opened like a file on some systems and fails only when read, so the refusal
  // has to say what the path is.
  EXPECT_FALSE(readRecording(folder.string(), why));
  EXPECT_NE(why.find("folder"), std::string::npos) << why;
}

}  // namespace
}  // namespace rickshaw::replay
