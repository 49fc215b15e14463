/*
 * Runs the game in a window in two ways. runWindow() owns the session and its loop: it boots,
 * opens the window, selects a level if a scene was given, then carries out timed shows and taps
 * before each frame. runPlayInWindow() instead hangs callbacks on the play runner, which supplies
 * the sessions, and opens a window after the first frame of each. Both use finish() to turn
 * picture and view errors into an exit code. The public parse functions check the timed and size
 * options and write their result only on success.
 */
#include "app/window/WindowCommand.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/play/CareerSelection.h"
#include "app/play/PlaySettings.h"
#include "app/session/HeadlessSession.h"
#include "app/window/SessionWindow.h"
#include "engine/HeadlessRunner.h"
#include "engine/RealTimeRunner.h"
#include "platform/AnalyticsService.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "state/settingKeys.h"

namespace rickshaw::window {
namespace {

rk::window::ViewOptions viewOptions(const WindowCommandOptions& o, bool playerDrives) {
  rk::window::ViewOptions v;
  v.window.vsync = o.vsync;
  v.window.width = o.width;
  v.window.height = o.height;
  v.screenshots = o.screenshots;
  v.keys = o.keys;
  v.drawOnlySaved = o.drawOnlySaved;
  v.playerDrives = playerDrives;
  return v;
}

int finish(const rk::window::GameView& view, const WindowCommandOptions& o) {
  if (o.benchmark) printFrameTimes(view.times(), stdout);
  for (const auto& s : o.screenshots) std::printf("picture: %s\n", s.file.c_str());
  for (const auto& e : view.errors()) std::fprintf(stderr, "error: %s\n", e.c_str());
  if (view.screenshotsLeft() > 0)
    std::fprintf(stderr, "error: %zu picture(s) not saved: their game time never came\n",
                 view.screenshotsLeft());
  return view.errors().empty() && view.screenshotsLeft() == 0 ? 0 : 1;
}

// Shows or taps the objects whose time has come; a path that names nothing is said and counted.
void showDue(rk::Engine& engine, double now, std::vector<ShowObject>& shows, int& missing) {
  // The predicate does the work itself: returning true drops the entry, so each one is acted on
  // once, and a path not found is not retried. The 1e-9 lets a frame sum such as 0.9999999999
  // count as 1.
  std::erase_if(shows, [&](const ShowObject& s) {
    if (s.gameSeconds > now + 1e-9) return false;
    auto o = engine.findByPath(s.path);
    if (!o) {
      std::fprintf(stderr, "error: %s %s: the scene has no such object\n",
                   s.tap ? "--tap" : "--show", s.path.c_str());
      ++missing;
    } else if (s.tap)
      rk::tap(*o);
    else
      o->setActive(true);
    return true;
  });
}

}  // namespace

namespace {

// A game time in seconds, 0 or more, followed by a word that is not empty.
bool parseTimed(const char* option, const std::string& seconds, const std::string& what, double& t,
                std::string& why) {
  std::size_t used = 0;
  // Starting at -1 makes a failed read fail the range test below: for an empty text stod throws,
  // used is 0 and equals the text's length, and only t = -1 rejects it.
  t = -1;
  try {
    t = std::stod(seconds, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The whole text must be read: for "12abc" used is 2 against a length of 5. Written as !(t >=
  // 0), the test refuses NaN as well as negative times.
  if (used != seconds.size() || !(t >= 0)) {
    why =
        fmt::format("{} {} {}: expected a game time in seconds, 0 or more", option, seconds, what);
    return false;
  }
  if (what.empty()) {
    why = fmt::format("{} {}: expected something after the time", option, seconds);
    return false;
  }
  return true;
}

}  // namespace

bool parseScreenshot(const std::string& seconds, const std::string& file,
                     rk::window::Screenshot& out, std::string& why) {
  double t = 0;
  if (!parseTimed("--screenshot", seconds, file, t, why)) return false;
  out = {t, file};
  return true;
}

bool parseKeyPress(const std::string& seconds, const std::string& key, rk::window::KeyPress& out,
                   std::string& why) {
  double t = 0;
  if (!parseTimed("--key", seconds, key, t, why)) return false;
  out = {t, key};
  return true;
}

bool parseShow(const char* option, const std::string& seconds, const std::string& path,
               ShowObject& out, std::string& why) {
  double t = 0;
  if (!parseTimed(option, seconds, path, t, why)) return false;
  out = {t, path, std::string_view(option) == "--tap"};
  return true;
}

bool parseSize(const std::string& text, int& width, int& height, std::string& why) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  // The fourth conversion catches trailing text: "1920x1080" yields 3 and passes, "1920x1080p"
  // yields 4 and is refused.
  const bool read = std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x';
  if (!read || w < 16 || h < 16 || w > 8192 || h > 8192) {
    why = fmt::format("--size {}: expected WIDTHxHEIGHT in pixels, 16 to 8192 each, as 1920x1080",
                      text);
    return false;
  }
  width = w, height = h;
  return true;
}

void printFrameTimes(const rk::window::FrameTimes& times, std::FILE* out) {
  std::fprintf(out, "frames: %zu\nframe time: median %.2f ms, 99th percentile %.2f ms\n",
               times.milliseconds.size(), times.median(), times.percentile99());
  std::fprintf(out, "draw calls per frame: %.0f (median)\n", times.medianDrawCalls());
}

namespace {

// Game time, and real time while the game clock stands still: a pause or a failed level's panels
// do not stop the times of a scripted run.
class ScriptClock {
 public:
  explicit ScriptClock(const rk::Engine& engine) : engine_(engine) {}
  double now() const { return engine_.time().gameTime() + stoodStill_; }
  // After each frame.
  void count() {
    const rk::Time& time = engine_.time();
    // A pause at game time 10 lasting 3 real seconds leaves now() at 13, so a tap set for 12 falls
    // inside the pause. Each frame must be counted once, or that time is lost.
    if (time.deltaTime() == 0) stoodStill_ += time.unscaledDeltaTime();
  }

 private:
  const rk::Engine& engine_;
  double stoodStill_ = 0;
};

// The scene file's career level, selected as the menu selects it, loaded unless the session
// started there (the splash): a second start would run its first-start rules twice.
bool startLevel(session::HeadlessSession& session, const WindowCommandOptions& o,
                rk::KeyValueStore& store, std::string& error) {
  const std::string scene = session::sceneNameOf(o.sceneFile);
  const char* unlocked = play::unlockKeyOf(scene);
  // The unlock is only ever raised: a store at 7 asked for level 5 keeps 7.
  if (o.unlockFirst && store.getInt(unlocked) < o.level) store.setInt(unlocked, o.level);
  play::selectCareerLevel(scene, o.level);
  return session.engine().sceneName() == session.sceneName() || session.loadScene(error);
}

}  // namespace

int runWindow(const WindowCommandOptions& o, rk::KeyValueStore& store) {
  session::HeadlessSession session(store, "window", 0.02, o.seed);
  const bool wholeGame = o.sceneFile.empty();
  if (o.playersOwn) {
    session.engine().settings().set(rickshaw::setting::analyticsFile,
                                    rk::analyticsService::defaultPath());
    session.engine().device().fixDate({});
  }
  std::vector<std::string> errors;
  if (wholeGame ? !session.bootGame(session::VideoOutcome::finish, errors)
                : !session.boot(o.sceneFile, session::VideoOutcome::finish, errors)) {
    for (const auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    return 2;
  }
  rk::Engine& engine = session.engine();
  // Declared after the session and before the window: locals are destroyed in reverse, so the
  // window, whose options hold a reference to this clock, goes first.
  ScriptClock clock(engine);
  auto options = viewOptions(o, true);
  options.clock = [&] { return clock.now(); };
  std::string error;
  auto window = SessionWindow::open(session, options, error);
  if (!window) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  if (!wholeGame && !startLevel(session, o, store, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  rk::window::GameView& view = window->view();
  rk::RealTimeRunner realTime(engine, rk::window::windowClock);
  // Both runners are built and one is chosen below; the 0.02 merely gives the unused one a valid
  // step when real time is asked for.
  rk::HeadlessRunner fixed(engine, o.fixedFrame > 0 ? o.fixedFrame : 0.02);
  rk::window::LoopOptions loop;
  loop.frames = o.frames;
  auto shows = o.shows;
  int missing = 0;
  loop.beforeFrame = [&] {
    session.settleVideos();
    showDue(engine, clock.now(), shows, missing);
  };
  loop.afterFrame = [&] {
    clock.count();
    window->afterFrame();
    return !o.drawOnlySaved || view.screenshotsLeft() > 0;
  };
  rk::window::runWindowLoop(view,
                            o.fixedFrame > 0 ? static_cast<rk::FrameSource&>(fixed)
                                             : static_cast<rk::FrameSource&>(realTime),
                            loop);
  if (!shows.empty())
    std::fprintf(stderr, "error: %zu --show/--tap not done: their game time never came\n",
                 shows.size());
  const int rc = finish(view, o);
  // A path not found or a time not reached turns 0 into 1; finish()'s own 1 stands.
  return rc == 0 && (missing > 0 || !shows.empty()) ? 1 : rc;
}

int runPlayInWindow(play::PlayOptions options, rk::KeyValueStore& store, double speed,
                    const WindowCommandOptions& o) {
  // One window for each career's session, closed before the session goes.
  std::unique_ptr<SessionWindow> window;
  std::string error;
  bool failed = false;
  int closedRc = 0;
  long frames = 0, pacedFrames = 0;
  auto paceStart = std::chrono::steady_clock::now();
  // finish() reads the view, so it runs before the reset; the highest code over the sessions is
  // kept. After a failed open there is no window to report on.
  options.sessionEnds = [&](session::HeadlessSession&) {
    if (window) closedRc = std::max(closedRc, finish(window->view(), o));
    window.reset();
  };
  options.afterFrame = [&](session::HeadlessSession& session) {
    if (!window) {
      window = SessionWindow::open(session, viewOptions(o, false), error);
      // The assignment sets the flag and its negation is the false returned; the flag later turns
      // the result into 2.
      if (!window) return !(failed = true);
      // Pacing starts anew with each window, so loading time is not made up by a burst of fast
      // frames; the frames count runs on across sessions for the o.frames limit.
      paceStart = std::chrono::steady_clock::now();
      pacedFrames = 0;
    }
    rk::window::GameView& view = window->view();
    if (!view.pollEvents()) return false;
    view.present();
    window->afterFrame();
    ++frames, ++pacedFrames;
    // Game time runs `speed` times real time; a window that cannot keep up plays slower.
    if (o.fixedFrame <= 0) {
      // Each due time is counted from paceStart, so oversleeping does not add up: at 0.02 s a
      // frame and speed 2, frame 100 is due after 1 s. When the due time is already past, the
      // sleep returns at once.
      const auto due = paceStart + std::chrono::duration<double>(static_cast<double>(pacedFrames) *
                                                                 options.frameSeconds / speed);
      std::this_thread::sleep_until(due);
    }
    if (o.drawOnlySaved && view.screenshotsLeft() == 0) return false;
    return o.frames == 0 || frames < o.frames;
  };
  const int rc = play::PlayRunner(options, store, stdout, stderr).run();
  if (failed) return std::fprintf(stderr, "error: %s\n", error.c_str()), 2;
  return std::max(rc, closedRc);
}

}  // namespace rickshaw::window
