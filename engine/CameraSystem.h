#pragma once
// The follow cameras, moved after the frame (camera slot): they chase the current vehicle as it
// is drawn, after every behaviour has had its say in the frame.

#include <vector>

#include "platform/Engine.h"
#include "platform/Vehicle.h"

namespace rk {

class CameraSystem final : public ComponentListener, public System {
 public:
  // Picks up the follow cameras already in the scene and every one added later.
  explicit CameraSystem(Engine& engine);
  ~CameraSystem() override;
  CameraSystem(const CameraSystem&) = delete;
  CameraSystem& operator=(const CameraSystem&) = delete;

  void run(double seconds) override;
  void componentAdded(Component& component) override;

 private:
  Engine& engine_;
  std::vector<Ref<FollowCamera>> cameras_;
};

}  // namespace rk
