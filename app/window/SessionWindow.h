#pragma once
// A window onto a game session, whoever drives it (the player in `rickshaw window`, the autopilot
// in `rickshaw play --window`): the picture and the player's input, the developer screen (F1) and
// the sound, heard from the camera shown.

#include <memory>
#include <string>

#include "engine/window/GameView.h"
#include "platform/Audio.h"

namespace rickshaw::session {
class HeadlessSession;
}

namespace rickshaw::window {

class DevScreen;

class SessionWindow {
 public:
  // The window, or null with `error` saying what is missing. Without a sound device the game
  // plays on silently (one note in the engine's log).
  static std::unique_ptr<SessionWindow> open(session::HeadlessSession& session,
                                             rk::window::ViewOptions options, std::string& error);
  ~SessionWindow();
  SessionWindow(const SessionWindow&) = delete;
  SessionWindow& operator=(const SessionWindow&) = delete;

  rk::window::GameView& view() { return *view_; }
  const DevScreen& devScreen() const { return *devScreen_; }
  // Whether the game is heard (a sound device opened).
  bool heard() const { return sound_ != nullptr; }
  // After each frame is shown: the listener moves to the camera drawn.
  void afterFrame();

 private:
  SessionWindow() = default;
  std::unique_ptr<rk::window::GameView> view_;
  std::unique_ptr<DevScreen> devScreen_;    // draws into the view's window: goes before it
  std::unique_ptr<rk::AudioOutput> sound_;  // OpenAL's, in a build with sound
};

}  // namespace rickshaw::window
