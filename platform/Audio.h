#pragma once
// Audio as state: what plays, at what volume. The global volume scales everything.

#include <string>

#include "platform/Component.h"

namespace rk {

class AudioSource final : public Component {
  RK_COMPONENT(AudioSource)
 public:
  std::string clip;
  float volume = 1;

  void play() {
    playing_ = true;
    ++plays_;
  }
  void stop() { playing_ = false; }
  void playOneShot(const std::string& oneShot) {
    lastOneShot_ = oneShot;
    ++plays_;
  }
  bool isPlaying() const { return playing_; }
  int playCount() const { return plays_; }
  const std::string& lastOneShot() const { return lastOneShot_; }

 private:
  bool playing_ = false;
  int plays_ = 0;
  std::string lastOneShot_;
};

struct AudioSettings {
  float globalVolume = 1;
};

}  // namespace rk
