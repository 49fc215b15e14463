/*
 * Turns clip names into OpenAL buffers, decoding on the first request and answering later ones
 * from a map. buffer() stores whatever load() returns, even the 0 of a failure, so a bad clip
 * costs one attempt and one warning. The destructor deletes the buffers, so the OpenAL context
 * must still be current then.
 */
#include "engine/audio/ClipBank.h"

// The decoder is in Debian's libstb; only its declarations here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <memory>

#include "platform/Engine.h"

namespace rk::audio {

ClipBank::~ClipBank() {
  for (auto& [name, buffer] : buffers_)
    if (buffer) alDeleteBuffers(1, &buffer);
}

ALuint ClipBank::buffer(const std::string& clip) {
  auto found = buffers_.find(clip);
  if (found != buffers_.end()) return found->second;
  return buffers_[clip] = load(clip);
}

ALuint ClipBank::load(const std::string& clip) {
  const auto& files = engine_.audio().clipFiles;
  auto file = files.find(clip);
  if (file == files.end()) {
    engine_.log().warning("sound: no file for the clip \"" + clip + "\" in the catalog");
    return 0;
  }
  int channels = 0, rate = 0;
  short* raw = nullptr;
  const int frames = stb_vorbis_decode_filename(file->second.c_str(), &channels, &rate, &raw);
  // stb_vorbis allocates with malloc, so free has to release the samples, on the early return too.
  const std::unique_ptr<short, decltype(&std::free)> samples(raw, &std::free);
  if (frames <= 0 || (channels != 1 && channels != 2)) {
    engine_.log().warning("sound: the clip \"" + clip + "\" (" + file->second +
                          ") is missing or not an OGG Vorbis file");
    return 0;
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // The size is in bytes: 1000 stereo frames take 1000 * 2 * 2 = 4000.
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.get(),
               static_cast<ALsizei>(frames * channels * 2), rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    engine_.log().warning("sound: the clip \"" + clip + "\" could not be loaded");
    return 0;
  }
  return buffer;
}

}  // namespace rk::audio
