/*
 * Picks the per-user data and settings folders from the environment on each call, without creating
 * them. Both public functions ask baseFolder first and differ when it has no answer: data falls
 * back to a temporary folder, while settings give an empty path that the caller has to check for.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace rk {
namespace {

constexpr char kGameFolder[] = "rickshaw";

std::optional<std::filesystem::path> absoluteFrom(const char* variable) {
  const char* value = std::getenv(variable);
  // A relative value counts as unset, as the XDG convention asks; an empty string fails the same
  // test.
  if (!value || *value != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// $XDG_… when absolute, else the given folder under $HOME; absent when neither is set.
std::optional<std::filesystem::path> baseFolder(const char* variable, std::string_view underHome) {
  if (auto xdg = absoluteFrom(variable)) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / underHome;
  return std::nullopt;
}

}  // namespace

std::filesystem::path userDataFolder() {
  if (auto base = baseFolder("XDG_DATA_HOME", ".local/share")) return *base / kGameFolder;
  std::error_code ec;
  const auto temp = std::filesystem::temp_directory_path(ec);
  // A temporary folder of /tmp gives /tmp/rickshaw-data.
  return (ec ? std::filesystem::path("/tmp") : temp) / (std::string(kGameFolder) + "-data");
}

std::filesystem::path userConfigFolder() {
  if (auto base = baseFolder("XDG_CONFIG_HOME", ".config")) return *base / kGameFolder;
  return {};
}

}  // namespace rk
