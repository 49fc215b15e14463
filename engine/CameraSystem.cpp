/*
 * Keeps handles to the follow cameras the engine reports and, on each run, drops the dead ones and
 * lets those enabled, shown and not marked for destruction chase.
 */
#include "engine/CameraSystem.h"

#include "platform/SceneObject.h"

namespace rk {

CameraSystem::CameraSystem(Engine& engine) : engine_(engine) {
  // Calls componentAdded at once for components already in the scene, so cameras_ must be
  // constructed before this.
  engine_.addComponentListener(this);
}

CameraSystem::~CameraSystem() {
  engine_.removeComponentListener(this);
}

void CameraSystem::componentAdded(Component& component) {
  if (auto* cam = dynamic_cast<FollowCamera*>(&component))
    cameras_.push_back(Ref<FollowCamera>(cam));
}

void CameraSystem::run(double seconds) {
  std::erase_if(cameras_, [](const Ref<FollowCamera>& c) { return !c; });
  const float fraction = engine_.time().physicsStepFraction();
  for (auto& ref : cameras_)
    if (FollowCamera* cam = ref.get(); cam && cam->enabled() && cam->object().activeInHierarchy() &&
                                       !cam->object().destroyRequested())
      cam->chase(static_cast<float>(seconds), fraction);
}

}  // namespace rk
