#include "autopilot/ButtonPresser.h"

#include "platform/SceneObject.h"

namespace rickshaw::autopilot {

namespace {

bool usable(const rk::Button& b) {
  return b.interactable && b.enabled() && b.object().activeInHierarchy();
}

// The button at `path`, or the shown ones on the panel at `path`.
void buttonsAt(const rk::Engine& engine, const std::string& path,
               std::vector<rk::Ref<rk::Button>>& out) {
  auto o = engine.findByPath(path);
  if (!o || !o->activeInHierarchy()) return;
  if (auto own = o->getComponent<rk::Button>()) {
    if (usable(*own)) out.push_back(own);
    return;
  }
  for (auto& b : o->getComponentsInChildren<rk::Button>())
    if (usable(*b)) out.push_back(b);
}

}  // namespace

std::optional<Press> ButtonPresser::update(rk::Engine& engine, double seconds,
                                           std::optional<float> gauge) {
  now_ += seconds;
  look(engine, now_);
  // Roles in the order of their kinds, so that a video comes before a decline on the same screen.
  for (std::size_t r = 0; r < kButtonRoleNames.size(); ++r) {
    const auto role = static_cast<ButtonRole>(r);
    if (!wanted(role, gauge)) continue;
    for (auto& [serial, s] : seen_) {
      if (s.role != role || s.pressed || now_ - s.since < settings_.reactionSeconds) continue;
      s.pressed = true;
      const std::string path = s.button->object().path();
      if (pressButton(s.button->object())) return Press{role, path};
    }
  }
  return std::nullopt;
}

// Keeps what is on screen now; a button that left the screen is forgotten, so its next showing
// counts anew.
void ButtonPresser::look(rk::Engine& engine, double now) {
  std::map<std::uint64_t, Seen> still;
  for (std::size_t r = 0; r < kButtonRoleNames.size(); ++r)
    for (const auto& path : settings_.buttons[r]) {
      std::vector<rk::Ref<rk::Button>> found;
      buttonsAt(engine, path, found);
      for (auto& b : found) {
        const std::uint64_t serial = b->object().serial();
        if (still.contains(serial)) continue;
        auto old = seen_.find(serial);
        still[serial] =
            old != seen_.end() ? old->second : Seen{b, now, false, static_cast<ButtonRole>(r)};
      }
    }
  seen_ = std::move(still);
}

bool ButtonPresser::wanted(ButtonRole role, std::optional<float> gauge) const {
  const bool low = !gauge || *gauge <= settings_.refuelBelow;
  switch (role) {
    case ButtonRole::answer:
    case ButtonRole::next:
      return true;
    case ButtonRole::skip:
      return settings_.skipIntro;
    case ButtonRole::video:
      return settings_.watchVideos;
    case ButtonRole::pay:
      return low;
    // Declined when the tank does not need it, or when only a video would pay and videos are off.
    case ButtonRole::decline:
      return (!low && !anyShown(ButtonRole::pay, true)) ||
             (!settings_.watchVideos && anyShown(ButtonRole::video, false));
  }
  return false;
}

bool ButtonPresser::anyShown(ButtonRole role, bool pressed) const {
  for (const auto& [serial, s] : seen_)
    if (s.role == role && (!pressed || s.pressed)) return true;
  return false;
}

}  // namespace rickshaw::autopilot
