#pragma once
// A folder of the run's own in the temporary folder ($TMPDIR, else /tmp), made under a name no
// other program can have taken ("rickshaw-TAG-XXXXXX") and removed, with all it holds, when the
// object goes: a run that fails leaves nothing behind.

#include <filesystem>
#include <string>

namespace rk {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // False when no folder could be made; error() then says why and what to do.
  bool made() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace rk
