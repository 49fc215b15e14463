/*
 * Runs a play with a tape attached, either recording it to a file or playing a recorded file back.
 * Both ways set options.tape to a local object that outlives the play, and the play's own code
 * drives it level by level. Recording copies the options and the store's values first, since they
 * are the state a replay must start from; replaying puts the same fields back before it runs. An
 * exit code of 2 ends either path early.
 */
#include "app/replay/ReplayCommand.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/play/SceneLookup.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "engine/SqliteStore.h"
#include "engine/TextFile.h"
#include "platform/Store.h"
#include "state/storedKeys.h"

namespace rickshaw::replay {

namespace {

// Call this before the play, which may change the stored values read here. The order of the scenes
// matters: sceneFile goes first, then nextScenes, and replayFile splits the list the same way.
Recording headerOf(const play::PlayOptions& o, const rk::KeyValueStore& store, long hashEvery) {
  Recording r;
  r.seed = o.seed;
  r.scenes.push_back(o.sceneFile);
  for (const auto& s : o.nextScenes) r.scenes.push_back(s);
  r.levels = o.levels;
  r.levelSeconds = o.levelSeconds;
  r.frameSeconds = o.frameSeconds;
  r.date = o.date;
  r.skipRacePickup = o.skipRacePickup;
  r.unlockFirst = o.unlockFirst;
  r.hashEvery = hashEvery;
  // A key missing from key::all does not reach the recording, so a replay would start without its
  // value.
  for (const char* k : key::all) r.store[k] = store.getInt(k);
  return r;
}

// The file is written whole beside itself, then put in its place: a play cut short leaves no
// half-written replay and the old file stays until the new one is complete.
bool writeWhole(const std::string& file, const std::string& text) {
  const std::string part = file + ".part";
  {
    std::ofstream o(part, std::ios::binary | std::ios::trunc);
    o << text;
    // Flushing here brings out a failed write, such as a full disk, while it can still be
    // reported.
    if (!(o.flush())) return false;
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
  return !ec;
}

}  // namespace

int recordPlay(play::PlayOptions options, rk::KeyValueStore& store, const std::string& file,
               long hashEvery, std::FILE* out, std::FILE* err,
               const std::function<int(play::PlayOptions&)>& play) {
  {
    // The probe opens the ".part" name that writeWhole uses later, so an existing recording is not
    // truncated by the test.
    const std::string part = file + ".part";
    std::ofstream probe(part, std::ios::binary | std::ios::trunc);
    const bool writable = static_cast<bool>(probe);
    probe.close();
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    if (!writable)
      return std::fprintf(err, "error: --record: %s cannot be written\n",
                          rk::printable(file).c_str()),
             2;
  }
  ReplayRecorder recorder(headerOf(options, store, hashEvery));
  options.tape = &recorder;
  const int rc = play(options);
  // No file is written in this case, so an earlier recording under the same name stays.
  if (rc == 2) return rc;  // nothing played
  if (!writeWhole(file, toJson(recorder.recording())))
    return std::fprintf(err, "error: --record: %s could not be written\n",
                        rk::printable(file).c_str()),
           std::max(rc, 1);
  long frames = 0;
  for (const auto& l : recorder.recording().played) frames += l.frames;
  std::fprintf(out, "recorded %zu levels (%ld frames) in %s\n", recorder.recording().played.size(),
               frames, rk::printable(file).c_str());
  return rc;
}

int replayFile(const std::string& file, const std::string& sourceDir, std::FILE* out,
               std::FILE* err) {
  std::string why;
  const auto recording = readRecording(file, why);
  if (!recording) return std::fprintf(err, "error: replay: %s\n", rk::printable(why).c_str()), 2;
  play::PlayOptions options;
  // The first scene found fills the empty sceneFile and the rest are appended: scenes A, B, C give
  // sceneFile A and nextScenes B, C.
  for (const auto& scene : recording->scenes) {
    const auto found = play::findSceneFile(scene, sourceDir, why);
    if (!found) return std::fprintf(err, "error: replay: %s: %s\n", file.c_str(), why.c_str()), 2;
    (options.sceneFile.empty() ? options.sceneFile : options.nextScenes.emplace_back()) = *found;
  }
  options.levels = recording->levels;
  options.levelSeconds = recording->levelSeconds;
  options.frameSeconds = recording->frameSeconds;
  options.date = recording->date;
  options.skipRacePickup = recording->skipRacePickup;
  options.unlockFirst = recording->unlockFirst;
  options.seed = recording->seed;
  ReplayPlayer player(*recording);
  options.tape = &player;
  // Filled from the recording alone, so the player's own stored progress neither steers the replay
  // nor is changed by it.
  rk::MemoryStore store;
  for (const auto& [k, v] : recording->store) store.setInt(k, v);
  // The narration of the replayed play is not what is asked for; its errors are.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> quiet(std::tmpfile(), &std::fclose);
  if (!quiet) return std::fprintf(err, "error: replay: no temporary file for the narration\n"), 2;
  // Other codes are not failures here, since the recorded play may have ended with a level not won
  // too.
  if (play::PlayRunner(options, store, quiet.get(), err).run() == 2) return 2;
  // finished() comes before parted() is read, because it may itself set the difference when
  // recorded levels are left over.
  if (!player.finished()) {
    std::fprintf(out, "replay %s refused: %s\n", rk::printable(file).c_str(),
                 rk::printable(*player.parted()).c_str());
    return 1;
  }
  std::fprintf(out, "replay %s: %d levels, %ld recorded step hashes checked; every one agrees\n",
               rk::printable(file).c_str(), player.levelsAgreed(), player.stepsChecked());
  return 0;
}

}  // namespace rickshaw::replay
