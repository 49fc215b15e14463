// The progress store under a killed writer: a child adds to "cash" in a loop and reports each
// value it got back, and is killed with SIGKILL at a random moment. After every kill the store
// opens (so passes its integrity check) and holds every add that was reported. Two writers adding
// at once lose no add. RK_STORE_KILLS sets the number of kills (default 30).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "engine/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

int killCount() {
  const char* text = std::getenv("RK_STORE_KILLS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 30;
}

// A child process adding 1 to "cash" `adds` times (forever when 0), writing each value the store
// returned to `reportFd`. Exits 3 when the store does not open, 4 when an add fails. Beside another
// writer it rests as long as each add took, as a player's run rests between saves: SQLite's busy
// wait polls, and a file held for all but microseconds between back-to-back adds starves the
// other writer's wait. Alone it adds back to back, so that most kills land inside an add.
pid_t startWriter(const std::string& path, int reportFd, int adds, bool rest) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  auto opened = rk::SqliteStore::open(path);
  if (!opened.store) {
    std::fprintf(stderr, "writer: %s\n", opened.error.c_str());
    ::_exit(3);
  }
  for (int i = 0; adds == 0 || i < adds; ++i) {
    const auto began = std::chrono::steady_clock::now();
    const auto value = opened.store->addInt("cash", 1);
    if (!value) ::_exit(4);
    if (::write(reportFd, &*value, sizeof *value) != sizeof *value) ::_exit(5);
    if (rest) std::this_thread::sleep_for(std::chrono::steady_clock::now() - began);
  }
  ::_exit(0);
}

// The values a writer reported, read until it is gone (or `upTo` of them).
std::vector<int> reported(int fd, std::size_t upTo = SIZE_MAX) {
  std::vector<int> values;
  int value = 0;
  while (values.size() < upTo && ::read(fd, &value, sizeof value) == sizeof value)
    values.push_back(value);
  return values;
}

struct Writers {
  std::vector<pid_t> pids;
  std::vector<int> fds;
  void start(const std::string& path, int count, int adds) {
    for (int i = 0; i < count; ++i) {
      int p[2];
      ASSERT_EQ(::pipe(p), 0);
      pids.push_back(startWriter(path, p[1], adds, count > 1));
      ::close(p[1]);
      fds.push_back(p[0]);
    }
  }
  std::vector<int> all;  // every value reported
  // Waits until each writer has reported its first add.
  void firstAdds() {
    for (int fd : fds)
      for (int v : reported(fd, 1)) all.push_back(v);
  }
  // Waits for every writer; their exit statuses, and every value they reported.
  std::vector<int> finish(std::vector<int>& statuses) {
    for (std::size_t i = 0; i < pids.size(); ++i) {
      for (int v : reported(fds[i])) all.push_back(v);
      ::close(fds[i]);
      int status = 0;
      ::waitpid(pids[i], &status, 0);
      statuses.push_back(status);
    }
    return all;
  }
};

class StoreCrashTest : public ::testing::TestWithParam<int> {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("rk-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path() const { return (dir / "progress.db").string(); }
};

TEST_P(StoreCrashTest, EveryReportedAddSurvivesAKillAtARandomMoment) {
  const int writers = GetParam();
  const int kills = killCount();
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> delayMicros(0, 10000);
  int stored = 0, killedMidAdd = 0, adds = 0, hotJournals = 0;
  for (int k = 0; k < kills; ++k) {
    Writers w;
    w.start(path(), writers, 0);
    // The kill lands inside the adding loop: mid-add, mid-commit or between adds.
    w.firstAdds();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    for (pid_t pid : w.pids) ::kill(pid, SIGKILL);
    std::vector<int> statuses;
    const std::vector<int> values = w.finish(statuses);
    for (int status : statuses)
      ASSERT_TRUE(WIFSIGNALED(status))
          << "after kill " << k << " a writer stopped by itself, exit " << WEXITSTATUS(status);
    // A kill inside a write leaves its rollback journal, which the next open plays back.
    hotJournals += fs::exists(path() + "-journal") ? 1 : 0;
    auto opened = rk::SqliteStore::open(path());
    ASSERT_TRUE(opened.store) << "after kill " << k + 1 << ": " << opened.error;
    const int cash = opened.store->getInt("cash");
    const int acknowledged = static_cast<int>(values.size());
    // Each reported value is an add on disk; a kill may also land after an add's commit but
    // before its report.
    for (int v : values) ASSERT_LE(v, cash) << "after kill " << k + 1;
    ASSERT_GE(cash - stored, acknowledged) << "after kill " << k + 1 << ": an add was lost";
    ASSERT_LE(cash - stored, acknowledged + writers) << "after kill " << k + 1;
    killedMidAdd += cash - stored - acknowledged;
    adds += cash - stored;
    stored = cash;
  }
  std::printf(
      "%d kills of %d writer%s: %d adds on disk, %d of them committed but not reported; %d kills "
      "inside a write (journal rolled back at the next open)\n",
      kills, writers, writers == 1 ? "" : "s", adds, killedMidAdd, hotJournals);
}

INSTANTIATE_TEST_SUITE_P(Writers, StoreCrashTest, ::testing::Values(1, 2), [](const auto& param) {
  return std::to_string(param.param) + "_writers";
});

TEST_F(StoreCrashTest, TwoWritersAddingAtOnceLoseNoAdd) {
  constexpr int kAdds = 50;
  Writers w;
  w.start(path(), 2, kAdds);
  std::vector<int> statuses;
  const std::vector<int> values = w.finish(statuses);
  for (int status : statuses) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto opened = rk::SqliteStore::open(path());
  ASSERT_TRUE(opened.store) << opened.error;
  EXPECT_EQ(opened.store->getInt("cash"), 2 * kAdds);
  EXPECT_EQ(values.size(), 2u * kAdds);
}

}  // namespace
