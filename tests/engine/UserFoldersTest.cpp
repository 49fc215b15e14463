// The player's data and config folders under each shape of environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/UserFolders.h"
#include "tests/CaseName.h"

namespace rktest {
namespace {

// Sets (or, with no value, removes) an environment variable for the life of the object.
class EnvVar {
 public:
  // The old value is copied before the change, since setenv may invalidate the pointer getenv
  // returned. An empty string sets the variable to empty, which is a different case from removing
  // it.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that was not set before is removed again, not left empty.
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the old value a second time, perhaps over a later change.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* label;
  // No value means the variable is unset; "" means it is set but empty.
  std::optional<std::string> home, dataHome, configHome;
  std::string data, config;  // "" for config: none
};

const FolderCase kFolders[] = {
    {"home only",
     "/home/asha",
     {},
     {},
     "/home/asha/.local/share/rickshaw",
     "/home/asha/.config/rickshaw"},
    {"absolute XDG folders win", "/home/asha", "/data", "/cfg", "/data/rickshaw", "/cfg/rickshaw"},
    {"relative XDG folders are ignored", "/home/asha", "share", "cfg",
     "/home/asha/.local/share/rickshaw", "/home/asha/.config/rickshaw"},
    {"empty XDG folders are ignored", "/home/asha", "", "", "/home/asha/.local/share/rickshaw",
     "/home/asha/.config/rickshaw"},
    {"XDG without a home", {}, "/data", "/cfg", "/data/rickshaw", "/cfg/rickshaw"},
};

class UserFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserFoldersTest, FollowTheBaseDirectoryRules) {
  const FolderCase& c = GetParam();
  // These need names: an unnamed temporary would restore the environment before the folders are
  // asked for. They stay until the test ends, also when an expectation fails.
  EnvVar home("HOME", c.home), data("XDG_DATA_HOME", c.dataHome),
      config("XDG_CONFIG_HOME", c.configHome);
  EXPECT_EQ(rk::userDataFolder(), std::filesystem::path(c.data));
  EXPECT_EQ(rk::userConfigFolder(), std::filesystem::path(c.config));
}

INSTANTIATE_TEST_SUITE_P(Environments, UserFoldersTest, ::testing::ValuesIn(kFolders),
                         [](const auto& param) { return caseName(param.param.label); });

TEST(UserFoldersWithoutAHome, DataGoesToTheTemporaryFolderAndThereIsNoConfig) {
  // All three are removed, so that nothing from the environment of the person running the tests
  // decides the result.
  EnvVar home("HOME", {}), data("XDG_DATA_HOME", {}), config("XDG_CONFIG_HOME", {});
  EXPECT_EQ(rk::userDataFolder(), std::filesystem::temp_directory_path() / "rickshaw-data");
  EXPECT_TRUE(rk::userConfigFolder().empty());
}

}  // namespace
}  // namespace rktest
