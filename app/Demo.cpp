/*
 * Builds two small scenes whose components narrate themselves on stdout, each line stamped with
 * game and real time. In the depot a timed step shows the indicator and starts a routine, which
 * waits in game time, pauses, waits in real time, adds a fare to the store and loads the street.
 * The street reads the cash back, looks for the depot by its tag and asks the device to quit.
 */
#include "app/Demo.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/Ui.h"

namespace rickshaw::demo {
namespace {

void say(rk::Engine& e, const std::string& what) {
  std::printf("[game %6.2fs | real %6.2fs | %-6s] %s\n", e.time().gameTime(), e.time().realTime(),
              e.sceneName().c_str(), what.c_str());
}

// Rings for a ride, carries the passenger, pauses for a moment and drives on to the street.
class Dispatcher final : public rk::Behaviour {
  RK_COMPONENT(Dispatcher)
 public:
  // Filled in by the depot scene's builder; ring() uses it without a check.
  rk::Ref<rk::SceneObject> indicator;

  void onCreate() override { say(engine(), "dispatcher created; indicator is hidden"); }
  void onStart() override {
    say(engine(), "first frame: the phone will ring in 1 s");
    invoke("ring", 1.0);
  }
  void ring() {
    say(engine(), "phone rings; indicator shown, blinking every 0.5 s");
    // Showing the object is what starts the blinking: Blinker schedules its step in onShow.
    indicator->setActive(true);
    startRoutine(ride());
  }
  rk::Routine ride() {
    co_await rk::waitSeconds(2);
    say(engine(), "passenger boards");
    engine().time().setTimeScale(0);
    say(engine(), "game paused: game time stands still, a real-time wait of 1.5 s runs");
    // At time scale 0 a wait in game time would not end, so the pause is timed in real time.
    co_await rk::waitRealSeconds(1.5);
    engine().time().setTimeScale(1);
    say(engine(), "resumed");
    co_await rk::waitSeconds(3);
    const int fare = engine().random().range(1000, 1500);
    const int cash = engine().store().getInt("cash") + fare;
    // Stored before the load, because Arrival reads it in the next scene: 300 stored and a fare of
    // 1200 leave 1500.
    engine().store().setInt("cash", cash);
    say(engine(), fmt::format("drop-off: fare ${}, cash now ${}; loading \"street\"", fare, cash));
    engine().loadScene("street");
  }
  void onDestroy() override { say(engine(), "dispatcher destroyed with its scene"); }
};
// invoke() names its step by text, so this name and the one in onStart must stay the same.
RK_DESCRIBE(Dispatcher, t) {
  t.step("ring", &Dispatcher::ring);
}

class Blinker final : public rk::Behaviour {
  RK_COMPONENT(Blinker)
 public:
  void onShow() override { invokeRepeating("blink", 0.5, 0.5); }
  void blink() {
    ++blinks_;
    // Reports every fourth blink, first about 2 s after the indicator shows (4 times 0.5 s).
    if (blinks_ % 4 == 0) say(engine(), fmt::format("indicator blinked {} times", blinks_));
  }

 private:
  int blinks_ = 0;
};
RK_DESCRIBE(Blinker, t) {
  t.step("blink", &Blinker::blink);
}

// Survives scene loads and notices each new scene.
class Radio final : public rk::Behaviour {
  RK_COMPONENT(Radio)
 public:
  void onCreate() override { say(engine(), "radio on; it stays on across scenes"); }
  void onFrame() override {
    // heard_ starts empty, so the first scene is announced too.
    if (engine().sceneName() != heard_) {
      heard_ = engine().sceneName();
      say(engine(), fmt::format("radio: now in \"{}\"", heard_));
    }
  }

 private:
  std::string heard_;
};
RK_DESCRIBE(Radio, t) {}

class Arrival final : public rk::Behaviour {
  RK_COMPONENT(Arrival)
 public:
  void onStart() override {
    say(engine(), fmt::format("arrived; stored cash reads ${}", engine().store().getInt("cash")));
    auto depot = engine().findWithTag("depot");
    say(engine(), depot ? "the depot is still here?" : "the depot's objects are gone");
    invoke("finish", 2.0);
  }
  void finish() {
    say(engine(), "demo over");
    engine().device().quit();
  }
};
RK_DESCRIBE(Arrival, t) {
  t.step("finish", &Arrival::finish);
}

}  // namespace

void addScenes(rk::Engine& engine) {
  engine.scenes().add("depot", [](rk::Engine& e) {
    auto& radio = e.createObject("radio");
    radio.addComponent<Radio>();
    e.keepAcrossLoads(radio);
    auto& depot = e.createObject("depot");
    depot.setTag("depot");
    auto& light = e.createObject("indicator", &depot);
    light.addComponent<Blinker>();
    light.setActive(false);
    depot.addComponent<Dispatcher>().indicator = light;
  });
  engine.scenes().add("street",
                      [](rk::Engine& e) { e.createObject("street").addComponent<Arrival>(); });
}

}  // namespace rickshaw::demo
