/*
 * Gathers clip starts and push calls while the game runs: componentAdded notes the components that
 * make them, afterFrame takes or copies what they hold, and the getters answer from that.
 * afterFrame has to run each frame, before a scene change can destroy a component with clips not
 * yet taken.
 */
#include "app/scenario/PlayRecorder.h"

#include <algorithm>

#include "platform/Animation.h"
#include "services/Push_Notification.h"

namespace rickshaw::scenario {

PlayRecorder::PlayRecorder(rk::Engine& engine) : engine_(engine) {
  engine_.addComponentListener(this);
}

PlayRecorder::~PlayRecorder() {
  engine_.removeComponentListener(this);
}

void PlayRecorder::componentAdded(rk::Component& component) {
  if (auto* clip = dynamic_cast<rk::ClipAnimation*>(&component))
    animations_.emplace_back(clip);
  else if (auto* push = dynamic_cast<Push_Notification*>(&component))
    pushes_.push_back({rk::Ref<Push_Notification>(push), {}});
}

void PlayRecorder::afterFrame() {
  // Dead references go first, because the loop below uses each one without a test.
  std::erase_if(animations_, [](const auto& a) { return !a; });
  for (auto& a : animations_)
    for (auto& fade : a->takeFades()) clips_.emplace_back(a->object().path(), std::move(fade.clip));
  // The list is copied whole each frame, so the last copy outlives the component; entries in
  // pushes_ are not erased.
  for (auto& p : pushes_)
    if (p.component && p.component->service()) p.calls = p.component->service()->calls();
}

std::vector<std::string> PlayRecorder::clips(const std::string& path) const {
  std::vector<std::string> out;
  for (const auto& [object, clip] : clips_)
    if (path.empty() || object == path) out.push_back(clip);
  return out;
}

std::vector<std::string> PlayRecorder::pushCalls() const {
  std::vector<std::string> out;
  for (const auto& p : pushes_) {
    // A live service is asked directly, so calls made since the last afterFrame count too.
    const auto& calls =
        p.component && p.component->service() ? p.component->service()->calls() : p.calls;
    out.insert(out.end(), calls.begin(), calls.end());
  }
  return out;
}

}  // namespace rickshaw::scenario
