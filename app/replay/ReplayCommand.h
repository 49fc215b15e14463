#pragma once
// `rickshaw play --record FILE` and `rickshaw replay FILE`: a play's inputs and state hashes
// written to a file, and played back headless with every recorded hash checked.

#include <cstdio>
#include <string>

#include "app/play/PlayRunner.h"

namespace rk {
class KeyValueStore;
}

namespace rickshaw::replay {

// Plays as `options` say on `store`, recording into `file` (written when the play is over, even
// when a level was not won); every `hashEvery`-th step's hash is kept, and each level's last.
// Returns the play's exit code; 2 when the file cannot be written, said before anything plays.
int recordPlay(play::PlayOptions options, rk::KeyValueStore& store, const std::string& file,
               long hashEvery, std::FILE* out, std::FILE* err,
               const std::function<int(play::PlayOptions&)>& play);

// Plays `file` back headless (scene files found from the current folder, else from `sourceDir`).
// 0: every recorded hash agrees; 1: the replay parted from the recording (the first differing
// step and what differs, said on `out`); 2: the file is not a replay this game can play (said on
// `err` with the place in the file).
int replayFile(const std::string& file, const std::string& sourceDir, std::FILE* out,
               std::FILE* err);

}  // namespace rickshaw::replay
