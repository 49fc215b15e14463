// The state hash: the same seed gives the same hashes at every step, in one process; another seed
// shows where the runs part; a trace comparison names the first differing step and part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/hash/StateHash.h"
#include "app/play/PlayRunner.h"
#include "engine/SqliteStore.h"

namespace rickshaw::hash {
namespace {

const std::string kTestLevel = RK_SOURCE_DIR "/tests/rides/scenes/two_rides.json";

// The test level played once on a fresh store; its trace goes to `traceFile`.
std::uint64_t playTestLevel(std::uint64_t seed, const std::filesystem::path& traceFile) {
  rk::MemoryStore store;
  play::PlayOptions o;
  o.sceneFile = kTestLevel;
  o.levels = play::LevelRange{5, 5};
  o.unlockFirst = true;
  o.seed = seed;
  o.hash = true;
  std::FILE* trace = std::fopen(traceFile.c_str(), "w");
  o.trace = trace;
  std::FILE* quiet = std::fopen("/dev/null", "w");
  play::PlayRunner runner(o, store, quiet, quiet);
  EXPECT_EQ(runner.run(), 0);
  std::fclose(quiet);
  std::fclose(trace);
  return runner.results().at(0).stateHash.value_or(0);
}

class StateHashTest : public testing::Test {
 protected:
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rickshaw-hash-test-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(StateHashTest, the_same_seed_gives_the_same_hash_at_every_step_and_another_seed_parts) {
  const auto a = folder / "a.trace", b = folder / "b.trace", c = folder / "c.trace";
  const std::uint64_t first = playTestLevel(3, a);
  EXPECT_EQ(playTestLevel(3, b), first);
  EXPECT_EQ(compareTraces(a.string(), b.string()), std::nullopt);
  // Another seed draws another fare: the stored cash is what differs first.
  EXPECT_NE(playTestLevel(4, c), first);
  const auto differs = compareTraces(a.string(), c.string());
  ASSERT_TRUE(differs);
  EXPECT_NE(differs->find("stored keys"), std::string::npos) << *differs;
  EXPECT_NE(differs->find("first differ at step"), std::string::npos) << *differs;
}

TEST_F(StateHashTest, a_trace_comparison_names_the_step_the_part_and_a_short_or_missing_file) {
  StepHash h;
  StepHash moved = h;
  moved.parts[static_cast<std::size_t>(Part::bodies)] = 7;
  std::ofstream(folder / "one") << traceLine(1, h) << "\n" << traceLine(2, h) << "\n";
  std::ofstream(folder / "two") << traceLine(1, h) << "\n" << traceLine(2, moved) << "\n";
  std::ofstream(folder / "short") << traceLine(1, h) << "\n";
  const std::string one = (folder / "one").string();
  EXPECT_EQ(compareTraces(one, (folder / "two").string()),
            "the traces first differ at step 2 (line 2): bodies");
  EXPECT_NE(compareTraces(one, (folder / "short").string())->find("ends at line 2"),
            std::string::npos);
  EXPECT_NE(compareTraces(one, (folder / "none").string())->find("cannot be read"),
            std::string::npos);
}

}  // namespace
}  // namespace rickshaw::hash
