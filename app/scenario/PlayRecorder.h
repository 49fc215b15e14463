#pragma once
// What a scenario hears of the game beyond its state: the clips started on every clip animation
// (plays and cross-fades) and the push service's calls, kept past the scene that made them (the
// splash registers with the push service, then gives way to the menu).

#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace rk {
class ClipAnimation;
}

namespace rickshaw {
class Push_Notification;
}

namespace rickshaw::scenario {

class PlayRecorder final : public rk::ComponentListener {
 public:
  // Listens to `engine` until destroyed; the engine outlives the recorder.
  explicit PlayRecorder(rk::Engine& engine);
  ~PlayRecorder() override;
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;

  void componentAdded(rk::Component& component) override;
  // Takes the clips started during the frame; after each frame.
  void afterFrame();

  // The clips started since clearClips(), oldest first: of the object at `path`, or of every
  // object when it is empty.
  std::vector<std::string> clips(const std::string& path) const;
  void clearClips() { clips_.clear(); }
  // The push service's calls since launch, in order.
  std::vector<std::string> pushCalls() const;

 private:
  struct Push {
    rk::Ref<Push_Notification> component;
    std::vector<std::string> calls;  // as last seen, kept once the component is gone
  };
  rk::Engine& engine_;
  std::vector<rk::Ref<rk::ClipAnimation>> animations_;
  std::vector<std::pair<std::string, std::string>> clips_;  // object path, clip
  std::vector<Push> pushes_;
};

}  // namespace rickshaw::scenario
