// The interface's buttons under the window's mouse, touch screen and gamepad, driven by events
// pushed into the window's queue: which button a press reaches, when it lands, the looks the
// renderer reads, and the gamepad's focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/window/GameView.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"
#include "tests/engine/EngineFixture.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {
namespace {

// A 320 x 180 window onto a 1280 x 720 canvas: a quarter pixel per canvas unit.
constexpr int kWidth = 320, kHeight = 180;

class ButtonInputTest : public EngineTest {
 protected:
  std::vector<std::string> journal;
  rk::Ref<rk::SceneObject> canvas;
  std::unique_ptr<rk::window::GameView> view;

  void SetUp() override { useFixtureDisplay(); }
  void TearDown() override {
    view.reset();
    rk::VehicleController::current = nullptr;
  }

  // Builds the scene with `build`, then opens the window on it.
  void open(const std::function<void()>& build) {
    startScene([&](rk::Engine& e) {
      canvas = e.createObject("Canvas");
      canvas->addComponent<rk::Canvas>().referenceResolution = {1280, 720};
      build();
    });
    rk::window::ViewOptions options;
    options.window = {.title = "button test", .width = kWidth, .height = kHeight, .vsync = false};
    options.render.shadowMapSize = 256;
    options.keyBindings = testKeyBindings();
    std::string error;
    view = rk::window::GameView::open(engine, options, error);
    ASSERT_TRUE(view) << error;
    // The display's own events of a new window (shown, the pointer entering where it happens
    // to be) come first, before the test's.
    for (int i = 0; i < 5; ++i, SDL_Delay(5)) frame();
    journal.clear();
  }

  // A button centred at `centre` (canvas units from the canvas's centre) of `size`.
  rk::Button& button(const std::string& name, rk::Vec2 centre, rk::Vec2 size = {200, 100}) {
    auto& o = engine.createObject(name, canvas.get());
    auto& r = o.addComponent<rk::UiRect>();
    r.position = centre;
    r.size = size;
    auto& b = o.addComponent<rk::Button>();
    b.target = addProbe(o, name, journal);
    b.step = "ping";
    return b;
  }
  rk::Button& at(const std::string& name) {
    return *engine.findByPath("Canvas/" + name)->getComponent<rk::Button>();
  }
  std::vector<std::string> pings() {
    std::vector<std::string> out;
    for (const auto& j : journal)
      if (j.ends_with(".ping")) out.push_back(j);
    return out;
  }

  // Window pixels of a point given in canvas units from the canvas's centre.
  static rk::Vec2 pixel(rk::Vec2 canvasPoint) {
    return rk::Vec2{kWidth, kHeight} * 0.5f + canvasPoint * 0.25f;
  }
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static void mouse(Uint32 type, rk::Vec2 canvasPoint) {
    const rk::Vec2 p = pixel(canvasPoint);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(p.x);
      e.motion.y = static_cast<Sint32>(p.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(p.x);
      e.button.y = static_cast<Sint32>(p.y);
    }
    push(e);
  }
  static void click(rk::Vec2 canvasPoint) {
    mouse(SDL_MOUSEMOTION, canvasPoint);
    mouse(SDL_MOUSEBUTTONDOWN, canvasPoint);
    mouse(SDL_MOUSEBUTTONUP, canvasPoint);
  }
  static void finger(Uint32 type, rk::Vec2 canvasPoint) {
    const rk::Vec2 p = pixel(canvasPoint);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = p.x / kWidth;
    e.tfinger.y = p.y / kHeight;
    push(e);
  }
  static void pad(Uint8 button) {
    SDL_Event e{};
    e.cbutton.button = button;
    for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
      e.type = type;
      push(e);
    }
  }
  // One frame: the queued events, the engine's frame, the drawing.
  void frame() {
    rk::window::LoopOptions loop;
    loop.frames = 1;
    rk::window::runWindowLoop(*view, runner, loop);
  }
};

TEST_F(ButtonInputTest, AClickPressesAShownButtonAndNeverAHiddenLockedOrSwitchedOffOne) {
  open([&] {
    button("shown", {-400, 0});
    button("hidden", {0, 0}).object().setActive(false);
    button("locked", {400, 0}).interactable = false;
    button("switchedOff", {0, 250}).setEnabled(false);
  });
  for (rk::Vec2 p : {rk::Vec2{-400, 0}, rk::Vec2{0, 0}, rk::Vec2{400, 0}, rk::Vec2{0, 250}}) {
    click(p);
    frame();
  }
  EXPECT_EQ(pings(), (std::vector<std::string>{"shown.ping"}));
  // A finger presses as the mouse does, and a switched-off canvas takes nothing.
  finger(SDL_FINGERDOWN, {-400, 0});
  finger(SDL_FINGERUP, {-400, 0});
  frame();
  EXPECT_EQ(pings().size(), 2u);
  canvas->getComponent<rk::Canvas>()->setEnabled(false);
  click({-400, 0});
  frame();
  EXPECT_EQ(pings().size(), 2u);
}

// The horn's key and gamepad button tap the shown button that plays the horn, as a finger would;
// a hidden one is not tapped.
TEST_F(ButtonInputTest, TheHornKeyAndPadButtonTapTheHornButton) {
  rk::AudioSource* horn = nullptr;
  open([&] {
    horn = &engine.createObject("horn").addComponent<rk::AudioSource>();
    horn->clip = "horn";
    button("hornBtn", {400, 200}, {100, 100}).sound = horn;
  });
  const auto key = [](SDL_Keycode k) {
    SDL_Event e{};
    e.key.keysym.sym = k;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      e.type = type;
      push(e);
    }
  };
  key(SDLK_h);
  frame();
  EXPECT_TRUE(horn->isPlaying());
  EXPECT_EQ(horn->playCount(), 1);
  pad(SDL_CONTROLLER_BUTTON_X);
  frame();
  EXPECT_EQ(horn->playCount(), 2);
  engine.findByPath("Canvas/hornBtn")->setActive(false);
  key(SDLK_h);
  frame();
  EXPECT_EQ(horn->playCount(), 2) << "the horn's button is hidden";
}

TEST_F(ButtonInputTest, WhereTwoButtonsOverlapTheClickPressesTheTopOne) {
  open([&] {
    button("under", {-50, 0});
    button("over", {50, 0});  // a later sibling draws over the earlier one
  });
  click({0, 0});
  frame();
  EXPECT_EQ(pings(), (std::vector<std::string>{"over.ping"}));
  click({-130, 0});  // only under covers this
  frame();
  EXPECT_EQ(pings(), (std::vector<std::string>{"over.ping", "under.ping"}));
}

TEST_F(ButtonInputTest, APressLandsOnReleaseOverTheSameButtonAndTheLooksFollowThePointer) {
  open([&] {
    button("pay", {-200, 0});
    button("decline", {200, 0});
  });
  mouse(SDL_MOUSEMOTION, {-200, 0});
  frame();
  EXPECT_TRUE(at("pay").look.hovered);
  EXPECT_FALSE(at("pay").look.held);
  mouse(SDL_MOUSEBUTTONDOWN, {-200, 0});
  frame();
  EXPECT_TRUE(at("pay").look.held);
  EXPECT_TRUE(pings().empty()) << "nothing happens on the way down";
  mouse(SDL_MOUSEMOTION, {200, 0});
  frame();
  EXPECT_TRUE(at("pay").look.held) << "still held, slid off";
  EXPECT_FALSE(at("pay").look.hovered);
  EXPECT_TRUE(at("decline").look.hovered);
  mouse(SDL_MOUSEBUTTONUP, {200, 0});
  frame();
  EXPECT_TRUE(pings().empty()) << "released over another button: taken back";
  EXPECT_FALSE(at("pay").look.held);
  // Down off every button and up over one: no press either.
  mouse(SDL_MOUSEBUTTONDOWN, {0, 300});
  mouse(SDL_MOUSEBUTTONUP, {-200, 0});
  frame();
  EXPECT_TRUE(pings().empty());
  // A panel that hides under the pointer takes its hover with it.
  at("pay").object().setActive(false);
  frame();
  EXPECT_FALSE(at("pay").look.hovered);
}

TEST_F(ButtonInputTest, TheGamepadMovesAFocusByScreenPlaceAndAPressesIt) {
  open([&] {
    button("left", {-400, -100});
    button("middle", {0, -100});
    button("right", {400, -100});
    button("below", {0, 200});
  });
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // no focus yet: the first in reading order takes it
  frame();
  EXPECT_TRUE(at("left").look.focused);
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // nothing further right: it stays
  frame();
  EXPECT_TRUE(at("right").look.focused);
  EXPECT_FALSE(at("left").look.focused);
  pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  frame();
  EXPECT_TRUE(at("below").look.focused);
  pad(SDL_CONTROLLER_BUTTON_A);
  frame();
  EXPECT_EQ(pings(), (std::vector<std::string>{"below.ping"}));
  // A focused button that hides gives the focus to the first shown one.
  at("below").object().setActive(false);
  frame();
  EXPECT_FALSE(at("below").look.focused);
  EXPECT_TRUE(at("left").look.focused);
}

TEST_F(ButtonInputTest, AtTheWheelAIsTheHandbrakeUntilTheDPadTakesAFocus) {
  rk::VehicleController* car = nullptr;
  open([&] {
    button("pause", {500, -300});
    car = &engine.createObject("rickshaw").addComponent<rk::VehicleController>();
  });
  rk::VehicleController::current = car;
  SDL_Event down{};
  down.type = SDL_CONTROLLERBUTTONDOWN;
  down.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  push(down);
  frame();
  EXPECT_EQ(car->controls.handbrake, 1) << "held A";
  EXPECT_FALSE(at("pause").look.focused) << "no focus at the wheel";
  SDL_Event up = down;
  up.type = SDL_CONTROLLERBUTTONUP;
  push(up);
  pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
  frame();
  EXPECT_TRUE(at("pause").look.focused);
  pad(SDL_CONTROLLER_BUTTON_A);
  frame();
  EXPECT_EQ(pings(), (std::vector<std::string>{"pause.ping"}));
  EXPECT_FALSE(at("pause").look.focused) << "spent by its press";
  EXPECT_EQ(car->controls.handbrake, 0);
}

}  // namespace
}  // namespace rktest
