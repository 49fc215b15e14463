#pragma once
// The developer screen: a Dear ImGui overlay on the window, opened and closed with F1. It calls
// the advertising bridge's operations directly (request and show each kind, make the next
// rewarded video finish or be skipped, make a kind's requests fail), shows the bridge's and the
// analytics' last events and the frame times, and the current scene's object tree, where each
// object's shown state can be switched.

#include <deque>
#include <string>
#include <vector>

#include "engine/window/GameView.h"

namespace rk {
class SceneObject;
}

namespace rickshaw::session {
class HeadlessSession;
}

namespace rickshaw::window {

class DevScreen final : public rk::window::Overlay {
 public:
  // Draws into `view`'s window (its OpenGL context current) until destroyed.
  DevScreen(rk::window::GameView& view, session::HeadlessSession& session);
  ~DevScreen() override;
  DevScreen(const DevScreen&) = delete;
  DevScreen& operator=(const DevScreen&) = delete;

  bool handle(const SDL_Event& event) override;
  void draw(int width, int height) override;
  bool isOpen() const { return open_; }
  // What the bridge reported lately, oldest first ("rewardedVideo loaded").
  const std::deque<std::string>& bridgeEvents() const { return bridgeEvents_; }

 private:
  void adsWindow();
  void eventsWindow();
  void timesWindow();
  void sceneWindow();
  void objectNode(rk::SceneObject& object);
  void note(std::string event);

  rk::window::GameView& view_;
  session::HeadlessSession& session_;
  bool open_ = false;
  std::vector<bool> failing_;  // by ad format
  std::deque<std::string> bridgeEvents_;
  std::vector<std::string> analytics_;
  int framesToAnalytics_ = 0;
};

}  // namespace rickshaw::window
