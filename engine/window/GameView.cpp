/*
 * Joins a window, a renderer and player input to an engine and drives them frame by frame. Opening
 * registers a system that extracts the scene for drawing and, when the player drives, one that
 * fills the controls. Each turn of the loop polls events, steps the frame source, then presents:
 * draw, overlay, due screenshots, swap, timing. Scheduled keys and screenshots are sorted by time
 * once and then consumed from the front, both against the same clock. The engine must outlive the
 * view, whose destructor unregisters the systems.
 */
#include "engine/window/GameView.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Engine.h"

namespace rk::window {
namespace {

double sorted(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank: for four values, 0.5 * 3 + 0.5 gives index 2, the upper of the
  // middle pair.
  const auto i = static_cast<std::size_t>(share * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double secondsSince(std::uint64_t start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

double FrameTimes::median() const {
  return sorted(milliseconds, 0.5);
}
double FrameTimes::percentile99() const {
  return sorted(milliseconds, 0.99);
}
double FrameTimes::medianDrawCalls() const {
  return sorted(std::vector<double>(drawCalls.begin(), drawCalls.end()), 0.5);
}

struct GameView::InputSystem final : System {
  explicit InputSystem(PlayerInput& input) : input_(input) {}
  void run(double) override { input_.fillControls(); }
  PlayerInput& input_;
};

struct GameView::RenderSystem final : System {
  RenderSystem(render::SceneRenderer& renderer, Window& window)
      : renderer_(renderer), window_(window) {}
  void run(double) override { renderer_.extract(window_.width(), window_.height()); }
  render::SceneRenderer& renderer_;
  Window& window_;
};

std::unique_ptr<GameView> GameView::open(Engine& engine, ViewOptions options, std::string& error) {
  // Owned from the start, so an early return runs the destructor on whatever exists by then; that
  // is why it tests the systems for null.
  std::unique_ptr<GameView> view(new GameView(engine, std::move(options)));
  view->window_ = Window::open(view->options_.window, error);
  if (!view->window_) return nullptr;
  try {
    view->renderer_ = std::make_unique<render::SceneRenderer>(engine, view->options_.render);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  BindingsRead keys = loadKeyBindings(view->options_.keyBindings);
  view->input_ = std::make_unique<PlayerInput>(engine, keys.bindings, keys.errors);
  for (const auto& e : keys.errors) engine.log().error(e);
  if (view->options_.playerDrives) {
    view->inputSystem_ = std::make_unique<InputSystem>(*view->input_);
    engine.addSystem(SystemSlot::Input, *view->inputSystem_);
  }
  view->renderSystem_ = std::make_unique<RenderSystem>(*view->renderer_, *view->window_);
  engine.addSystem(SystemSlot::Render, *view->renderSystem_);
  std::sort(view->options_.screenshots.begin(), view->options_.screenshots.end(),
            [](const Screenshot& a, const Screenshot& b) { return a.gameSeconds < b.gameSeconds; });
  std::sort(view->options_.keys.begin(), view->options_.keys.end(),
            [](const KeyPress& a, const KeyPress& b) { return a.gameSeconds < b.gameSeconds; });
  return view;
}

GameView::~GameView() {
  // The systems hold references to the input, renderer and window, so they leave the engine before
  // those are destroyed.
  if (inputSystem_) engine_.removeSystem(*inputSystem_);
  if (renderSystem_) engine_.removeSystem(*renderSystem_);
  renderer_.reset();  // while its context is current
  input_.reset();
  window_.reset();
}

bool GameView::quitRequested() const {
  return engine_.device().quitRequested();
}

double GameView::scheduleNow() const {
  return options_.clock ? options_.clock() : engine_.time().gameTime();
}

void GameView::pressDueKeys() {
  auto& due = options_.keys;
  const double now = scheduleNow();
  // The margin absorbs rounding in summed time: ten steps of 0.1 add up to 0.9999999999999999 and
  // must still reach a key set for 1.0.
  while (!due.empty() && due.front().gameSeconds <= now + 1e-9) {
    SDL_Event e{};
    e.key.keysym.sym = SDL_GetKeyFromName(due.front().key.c_str());
    // Press and release are queued together as SDL events, so the poll loop that follows handles
    // them like the player's own.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      e.type = type;
      SDL_PushEvent(&e);
    }
    due.erase(due.begin());
  }
}

bool GameView::pollEvents() {
  pressDueKeys();
  SDL_Event e;
  int pointsWide = 0, pointsHigh = 0;
  SDL_GetWindowSize(window_->sdl(), &pointsWide, &pointsHigh);
  const Vec2 pixels{static_cast<float>(window_->width()), static_cast<float>(window_->height())};
  // The window's size in points and its drawing size in pixels can differ on high-density
  // displays, so input gets both before handling events.
  input_->setScreen(pixels, {static_cast<float>(pointsWide), static_cast<float>(pointsHigh)});
  // The overlay sees each event first, and what it takes does not reach the game.
  while (SDL_PollEvent(&e))
    if (!overlay_ || !overlay_->handle(e)) input_->handle(e);
  input_->refreshButtons();
  if (input_->takeFullscreen()) window_->toggleFullscreen();
  return !input_->quitRequested();
}

void GameView::present() {
  const auto& shots = options_.screenshots;
  // A skipped frame leaves lastPresent_ alone, so the next drawn frame's time spans the skipped
  // ones too.
  if (options_.drawOnlySaved && (shots.empty() || shots.front().gameSeconds > scheduleNow() + 1e-9))
    return;
  renderer_->draw(window_->width(), window_->height(), engine_.time().realTime());
  if (overlay_) overlay_->draw(window_->width(), window_->height());
  // Must come before the swap, after which the back buffer's content is undefined. The overlay is
  // already drawn, so it shows in the pictures.
  saveDueScreenshots();
  window_->swap();
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (lastPresent_) {
    times_.milliseconds.push_back(secondsSince(lastPresent_) * 1000);
    times_.drawCalls.push_back(renderer_->drawCalls());
  }
  lastPresent_ = now;
}

void GameView::saveDueScreenshots() {
  auto& due = options_.screenshots;
  const double now = scheduleNow();
  // Several screenshots due at once all save this same frame.
  while (!due.empty() && due.front().gameSeconds <= now + 1e-9) {
    const auto picture = renderer_->readPixels(window_->width(), window_->height());
    if (!render::savePng(picture, due.front().file))
      errors_.push_back("could not write the picture " + due.front().file);
    due.erase(due.begin());
  }
}

double windowClock() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

long runWindowLoop(GameView& view, FrameSource& frames, const LoopOptions& options) {
  long count = 0;
  // Events are polled once more before the count ends the loop; a limit of zero frames means none.
  while (view.pollEvents() && (options.frames == 0 || count < options.frames)) {
    if (options.beforeFrame) options.beforeFrame();
    frames.frame();
    ++count;
    view.present();
    if (options.afterFrame && !options.afterFrame()) break;
    if (view.quitRequested()) break;
  }
  return count;
}

}  // namespace rk::window
