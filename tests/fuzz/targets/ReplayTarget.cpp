// A replay file (`rickshaw play --record`), read as `rickshaw replay` reads it before it plays.
#include "app/replay/Recording.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzTargets.h"

namespace rk::fuzz {

int replayFile(const std::uint8_t* data, std::size_t size) {
  std::string why;
  (void)rickshaw::replay::readRecording(scratchFile("replay.json", textOf(data, size)).string(),
                                        why);
  return 0;
}

}  // namespace rk::fuzz
