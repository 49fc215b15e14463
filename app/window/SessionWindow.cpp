/*
 * Ties a game view, the developer screen and, in a build with sound, an OpenAL output to one
 * session, and moves the listener to the drawn camera after each frame.
 */
#include "app/window/SessionWindow.h"

#include "app/session/HeadlessSession.h"
#include "app/window/DevScreen.h"
#include "platform/Engine.h"
#ifdef RK_HAS_SOUND
#include "engine/audio/OpenAlOutput.h"
#endif

namespace rickshaw::window {

std::unique_ptr<SessionWindow> SessionWindow::open(session::HeadlessSession& session,
                                                   rk::window::ViewOptions options,
                                                   std::string& error) {
  std::unique_ptr<SessionWindow> w(new SessionWindow);
  w->view_ = rk::window::GameView::open(session.engine(), std::move(options), error);
  if (!w->view_) return nullptr;
  w->devScreen_ = std::make_unique<DevScreen>(*w->view_, session);
#ifdef RK_HAS_SOUND
  w->sound_ = rk::audio::OpenAlOutput::forWindow(session.engine(), session.audio());
#endif
  return w;
}

// Defaulted here, where DevScreen is a complete type, as unique_ptr needs. Members go in reverse
// order: sound, developer screen, then view.
SessionWindow::~SessionWindow() = default;

void SessionWindow::afterFrame() {
#ifdef RK_HAS_SOUND
  if (!sound_) return;
  const rk::render::CameraView& eye = view_->renderer().lastFrame().camera;
  static_cast<rk::audio::OpenAlOutput&>(*sound_).setListener(eye.position, eye.rotation);
#endif
}

}  // namespace rickshaw::window
