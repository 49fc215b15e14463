// Web addresses reach the opener program as one argument, never through a shell.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/SystemUrlOpener.h"
#include "platform/Device.h"

namespace {

namespace fs = std::filesystem;

TEST(UrlOpenerTest, AddressWithShellCharactersArrivesAsOneArgumentAndRunsNothing) {
  const fs::path dir = fs::temp_directory_path() / ("rk-url-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path opener = dir / "opener.sh";
  const fs::path record = dir / "args.txt";
  const fs::path canary = dir / "canary";
  {
    std::ofstream s(opener);
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);

  rk::SystemUrlOpener system(opener.string());
  rk::Device device(&system);
  const std::string url = "https://example.org/a?b=1;touch " + canary.string() + "&c=$(id)";
  ASSERT_TRUE(device.openUrl(url));
  int status = 0;
  ASSERT_EQ(::waitpid(system.lastProcess(), &status, 0), system.lastProcess());

  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(canary));
  fs::remove_all(dir);
}

TEST(UrlOpenerTest, OnlyWebAddressesAreHandedOn) {
  rk::Device device;
  EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
  EXPECT_FALSE(device.openUrl("javascript:alert(1)"));
  EXPECT_TRUE(device.openUrl("https://example.org/game"));
  EXPECT_EQ(device.openedUrls().size(), 1u);
}

}  // namespace
