#pragma once
// The sound clips as OpenAL buffers: each decoded from its OGG file the first time it is heard,
// through the scene's catalog (clip name to file). A clip that is missing or will not decode is
// said once in the log and stays silent.

#include <AL/al.h>

#include <map>
#include <string>

namespace rk {
class Engine;
}

namespace rk::audio {

class ClipBank {
 public:
  explicit ClipBank(Engine& engine) : engine_(engine) {}
  ~ClipBank();
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;

  // The clip's buffer, or 0 when it cannot be heard.
  ALuint buffer(const std::string& clip);

 private:
  ALuint load(const std::string& clip);

  Engine& engine_;
  std::map<std::string, ALuint> buffers_;  // 0: tried and failed
};

}  // namespace rk::audio
