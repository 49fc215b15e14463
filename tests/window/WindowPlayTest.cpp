// The whole way in a window, by synthetic input only: from the splash through the menu and the
// level list to city level 0, driven to its complete panel. Every button is pressed by a mouse
// click pushed into the window's queue at the button's place on the screen; the rickshaw is
// driven by a gamepad's stick and triggers (and the handbrake key) that follow the autopilot's
// controls. The menu pilot and the autopilot only choose what to press and where to steer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/play/PlaySettings.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/Autopilot.h"
#include "autopilot/MenuPilot.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "engine/window/GameView.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 640, kHeight = 360;
constexpr double kFrame = 0.02;
constexpr double kMenuSeconds = 120, kLevelSeconds = 600;

rk::Vec2 screen() {
  return {kWidth, kHeight};
}

void push(SDL_Event e) {
  SDL_PushEvent(&e);
}

// A click where the object's button is the one a tap reaches: its centre, else the first point
// of a grid over its rectangle. False when no point of it can be reached.
bool clickOn(const rk::Engine& engine, rk::SceneObject& o, int& clicks) {
  const auto rect = rk::screenRect(o, screen());
  if (!rect) return false;
  std::vector<rk::Vec2> points = {rect->min + rect->size * 0.5f};
  for (float y = 0.1f; y < 1; y += 0.2f)
    for (float x = 0.1f; x < 1; x += 0.2f)
      points.push_back(rect->min + rect->size * rk::Vec2{x, y});
  for (rk::Vec2 p : points) {
    const auto top = rk::buttonAt(engine, p, screen());
    if (!top || &top->object() != &o) continue;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
    push(e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = type;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.x = e.motion.x;
      b.button.y = e.motion.y;
      push(b);
    }
    ++clicks;
    return true;
  }
  return false;
}

// The autopilot's controls as a player's gamepad and keyboard give them.
class SyntheticDriver {
 public:
  void follow(const rk::VehicleControls& c) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, c.steering);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, std::max(c.throttle, 0.f));
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, std::max(-c.throttle, 0.f));
    const bool brake = c.handbrake > 0.5f;
    if (brake != handbrake_) {
      SDL_Event e{};
      e.type = brake ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.sym = SDLK_SPACE;
      push(e);
      handbrake_ = brake;
    }
  }

 private:
  static void axis(SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(std::clamp(value, -1.f, 1.f) * 32767);
    push(e);
  }
  bool handbrake_ = false;
};

TEST(WindowPlayTest, CityLevelZeroFromTheFirstScreenToTheCompletePanelByClicksAndPads) {
  useFixtureDisplay();
  const std::string scenes = RK_SOURCE_DIR "/assets/scenes/";
  auto city = rickshaw::play::readPlaySettings(scenes + "city.play.json");
  auto menu = rickshaw::play::readPlaySettings(scenes + "mainmenu.play.json");
  ASSERT_TRUE(city.errors.empty() && menu.errors.empty() && menu.settings.menu);

  rk::MemoryStore store;
  rickshaw::session::HeadlessSession session(store, "window-play", kFrame, 1);
  std::vector<std::string> errors;
  ASSERT_TRUE(session.bootGame(rickshaw::session::VideoOutcome::finish, errors));
  rk::Engine& engine = session.engine();

  rk::window::ViewOptions options;
  options.window = {.title = "play test", .width = kWidth, .height = kHeight, .vsync = false};
  options.render.shadowMapSize = 512;
  options.keyBindings = testKeyBindings();
  options.drawOnlySaved = true;  // a long run: only the pictures below are drawn
  std::string error;
  auto view = rk::window::GameView::open(engine, options, error);
  ASSERT_TRUE(view) << error;

  int clicks = 0;
  const auto click = [&](rk::SceneObject& o) { return clickOn(engine, o, clicks); };
  rickshaw::autopilot::MenuPilot pilot(engine, *menu.settings.menu);
  pilot.level = 0;
  pilot.pressButton = click;
  std::unique_ptr<rickshaw::autopilot::Autopilot> autopilot;
  SyntheticDriver driver;
  std::vector<std::string> route;  // the scenes as they came
  const fs::path frames = fs::path(RK_FRAMES_DIR);
  fs::create_directories(frames);
  const auto picture = [&](const std::string& name) {
    view->saveNextFrame((frames / ("WindowPlay-" + name + ".png")).string());
  };

  const auto completePanelShows = [&] {
    auto panel = engine.findByPath("Canvas/completePanel");
    return engine.sceneName() == "city" && panel && panel->activeInHierarchy();
  };
  rk::window::LoopOptions loop;
  loop.frames = static_cast<long>((kMenuSeconds + kLevelSeconds) / kFrame);
  loop.beforeFrame = [&] {
    session.settleVideos();
    if (route.empty() || route.back() != engine.sceneName()) {
      route.push_back(engine.sceneName());
      picture(engine.sceneName());
    }
    if (engine.sceneName() != "city") {
      pilot.update(kFrame);
      return;
    }
    if (!autopilot) {
      autopilot = std::make_unique<rickshaw::autopilot::Autopilot>(engine, city.settings.autopilot);
      autopilot->pressWith(click);
    }
    autopilot->update(kFrame);
    // The autopilot wrote the controls it wants; the player's input, fed the same, writes them
    // again before the frame.
    if (auto* car = rk::VehicleController::current.get()) driver.follow(car->controls);
  };
  loop.afterFrame = [&] { return !completePanelShows(); };
  rk::window::runWindowLoop(*view, session.runner(), loop);

  std::printf("the complete panel after %.1f game seconds, %d clicks\n", engine.time().gameTime(),
              clicks);
  const auto pause = engine.findByPath("Canvas/pausePanel");
  EXPECT_TRUE(completePanelShows())
      << "after " << engine.time().gameTime() << " s in " << engine.sceneName() << ", time scale "
      << engine.time().timeScale() << ", pause panel "
      << (pause && pause->activeInHierarchy() ? "shown" : "hidden");
  EXPECT_EQ(route, (std::vector<std::string>{"splash", "mainmenu", "city"}));
  EXPECT_GE(clicks, 6) << "consent, play, career, city, level 1, start, and the calls";
  picture("completePanel");
  loop.frames = 1;
  loop.afterFrame = {};
  rk::window::runWindowLoop(*view, session.runner(), loop);
  EXPECT_TRUE(view->errors().empty());
}

}  // namespace
}  // namespace rktest
