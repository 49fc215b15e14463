// The analytics journal on a bad path or a full disk: never a hang, a line written whole or cut
// only at the disk's end, and the next event on a line of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/AnalyticsService.h"
#include "platform/Log.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;

class JournalTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("rk-journal-" + std::to_string(::getpid()));
  rk::Log log;
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> lines(const fs::path& file) const {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  int warnings() const {
    int n = 0;
    for (const auto& l : log.lines())
      n += l.text.find("cannot write the event journal") != std::string::npos;
    return n;
  }
};

TEST_F(JournalTest, AFifoIsNotWrittenToWithOrWithoutAReader) {
  const fs::path fifo = dir / "events.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  rk::analyticsService journal(fifo.string(), log);
  journal.logEvent("no_reader");  // would wait for a reader forever
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  journal.logEvent("with_reader");
  char buffer[256];
  EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing reached the FIFO";
  ::close(reader);
  EXPECT_EQ(warnings(), 1);
}

TEST_F(JournalTest, AfterALineCutByAFullDiskTheNextEventStartsAFreshLine) {
  const fs::path file = dir / "events.jsonl";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file size limit stands in for a full disk: a write past it is cut at the limit.
    ::signal(SIGXFSZ, SIG_IGN);
    rk::Log childLog;
    rk::analyticsService journal(file.string(), childLog);
    journal.logEvent("before");
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    rlimit full = limit;
    full.rlim_cur = static_cast<rlim_t>(fs::file_size(file) + 20);
    ::setrlimit(RLIMIT_FSIZE, &full);
    journal.logEvent("cut_by_the_full_disk");
    journal.logEvent("not_written_at_all");
    ::setrlimit(RLIMIT_FSIZE, &limit);  // space is back
    journal.logEvent("after");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> events;
  for (const auto& line : lines(file)) {
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_object()) events.push_back(json["event"]);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(lines(file).size(), 3u) << "before, the cut line, after";
}

}  // namespace
}  // namespace rktest
