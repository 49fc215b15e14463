// Web addresses reach the opener program as one argument, never through a shell.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/SystemUrlOpener.h"
#include "platform/Device.h"

namespace {

namespace fs = std::filesystem;

// True once `pid` has ended and been reaped (a zombie keeps its /proc entry), within 10 s.
bool reaped(int pid) {
  // The wait ends as soon as the entry goes, so the full 1000 x 10 ms is spent only on a process
  // that stays.
  for (int i = 0; i < 1000 && fs::exists("/proc/" + std::to_string(pid)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !fs::exists("/proc/" + std::to_string(pid));
}

TEST(UrlOpenerTest, AddressWithShellCharactersArrivesAsOneArgumentAndRunsNothing) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("rk-url-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path opener = dir / "opener.sh";
  const fs::path record = dir / "args.txt";
  const fs::path canary = dir / "canary";
  {
    // The inner scope closes the script before it is run: Linux refuses to execute a file still
    // open for writing.
    std::ofstream s(opener);
    // printf repeats its format for each argument, so the record holds the argument count on line
    // one and the first argument on line two.
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);

  rk::SystemUrlOpener system(opener.string());
  rk::Device device(&system);
  // In a shell the semicolon would end the command and run touch, which makes the canary, and
  // $(id) would be replaced by its output.
  const std::string url = "https://example.org/a?b=1;touch " + canary.string() + "&c=$(id)";
  ASSERT_TRUE(device.openUrl(url));
  // The record is complete only once the script has ended, so it is read after this.
  ASSERT_TRUE(reaped(system.lastProcess()));

  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(canary));
  fs::remove_all(dir);
}

TEST(UrlOpenerTest, EveryOpenerIsReapedAndALongAddressIsEchoedCut) {
  rk::SystemUrlOpener system("true");
  for (int i = 0; i < 3; ++i) {
    system.open("https://example.org/" + std::to_string(i));
    EXPECT_TRUE(reaped(system.lastProcess())) << "opener " << i << " stays a zombie";
  }
  rk::SystemUrlOpener missing("no-such-opener-program");
  ::testing::internal::CaptureStderr();
  // The length is 20 for the address start, 100000 letters and 4 for the escape sequence, which
  // gives the 100024 expected below.
  missing.open("https://example.org/" + std::string(100000, 'a') + "\x1b[2J");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_LT(said.size(), 400u) << said;
  EXPECT_NE(said.find("… (100024 characters)"), std::string::npos) << said;
}

TEST(UrlOpenerTest, OnlyWebAddressesAreHandedOn) {
  rk::Device device;
  EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
  EXPECT_FALSE(device.openUrl("javascript:alert(1)"));
  EXPECT_TRUE(device.openUrl("https://example.org/game"));
  // The two refused addresses leave no entry.
  EXPECT_EQ(device.openedUrls().size(), 1u);
}

}  // namespace
