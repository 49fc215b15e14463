// The autopilot on the test track: it follows the route line and then the target, slows for the
// corners, stops at the goal, backs off a wall it was left against; and it taps the buttons a
// player would, when a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using rickshaw::autopilot::Autopilot;
using rickshaw::autopilot::AutopilotSettings;
using rickshaw::autopilot::ButtonRole;
using rk::Vec3;

// Steps a headless engine in simulated frames of 0.02 s and judges the autopilot by where the
// rickshaw goes and which buttons get pressed. In each frame the pilot updates first and the
// runner steps after it, so the engine acts on the controls just set. The driving tests share a
// track loaded from a scene file, to which the obstacle tests add a body. The button tests build a
// small scene in code, play the game's part by showing and hiding panels, and read the taps back
// from a journal.
constexpr double kFrame = 0.02;

// Height is left out, so a body riding above the road counts as being over the spot: (3, 1, 4) is
// 5 m from the origin.
float flatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Metres from `p` to the polyline `line`, on the ground.
float offLine(Vec3 p, const std::vector<Vec3>& line) {
  float best = 1e9f;
  // Written as i + 1 < size because size() - 1 would wrap round on an empty line. With fewer than
  // two points the result stays 1e9, which is far off any line.
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec3 a{line[i].x, 0, line[i].z}, b{line[i + 1].x, 0, line[i + 1].z}, q{p.x, 0, p.z};
    // The projection of q on the segment, as a fraction of its length, held to its ends. For a
    // segment from x = 0 to x = 10 and a point at (13, 4), 1.3 becomes 1 and the distance is 5,
    // not 4.
    const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + t * (b - a))));
  }
  return best;
}

// Holds one engine running the track scene and the pilot driving it. The store is declared before
// the engine, which keeps its address, and the pilot after it, so destruction in reverse order
// takes the pilot first.
class TrackTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  rk::Simulation simulation{engine};
  rk::HeadlessRunner runner{engine, kFrame};
  std::unique_ptr<Autopilot> pilot;
  // The track's corridor is 10 m wide: this far off its middle line a side touches a wall.
  static constexpr float kTouching = 4.2f;

  // The scene is started and has run a frame before the pilot is made, so the pilot is built on an
  // engine that already has its rickshaw, route and goal.
  void SetUp() override {
    engine.scenes().add("track", std::make_shared<rk::scene::SceneFileSource>(
                                     std::string(RK_SOURCE_DIR) + "/tests/autopilot/track.json"));
    ASSERT_TRUE(engine.start("track"));
    runner.frame();
    pilot = std::make_unique<Autopilot>(engine, AutopilotSettings{});
  }
  // Looks up the current controller at each call and dereferences it, so the scene must have set
  // one.
  rk::VehicleController& rickshaw() { return *rk::VehicleController::current; }
  Vec3 at() { return rickshaw().transform().position(); }
  bool inGoal() {
    return flatDistance(at(), engine.findByPath("goal")->transform().position()) < 3;
  }
  // Works on a copy of the renderer's points, so adding the goal at the end leaves the scene's
  // line as it was. Points 1 and 2 are the corners the driving test measures.
  std::vector<Vec3> route() {
    auto line = engine.findByPath("route")->getComponent<rk::LineRenderer>()->positions;
    line.push_back(engine.findByPath("goal")->transform().position());
    return line;
  }
  // Lets the autopilot play for up to `seconds`, calling `watch` after every frame; true once
  // `done` holds.
  bool drive(double seconds, const std::function<bool()>& done,
             const std::function<void()>& watch = {}) {
    // The watch runs before the check for the end, so the frame that ends the drive is measured
    // too. At least one frame is played before done is asked for the first time.
    for (double t = 0; t < seconds; t += kFrame) {
      pilot->update(kFrame);
      runner.frame();
      if (watch) watch();
      if (done()) return true;
    }
    return false;
  }
  // Speed is negative in reverse, so its size is compared; otherwise backing off would pass for
  // standing still.
  bool stopped() { return std::abs(rickshaw().speed()) < 0.2f; }
};

TEST_F(TrackTest, DrivesTheRouteSlowingForCornersAndStopsAtTheGoal) {
  const auto line = route();
  double touching = 0;
  float fastest = 0, fastestInCorner = 0;
  const auto watch = [&] {
    // Each frame spent too far off the line adds 0.02 s, so the limit of 1 s below allows a little
    // under 50 such frames in the whole drive.
    if (offLine(at(), line) > kTouching) touching += kFrame;
    const float speed = rickshaw().speed();
    fastest = std::max(fastest, speed);
    for (const Vec3 corner : {line[1], line[2]})
      if (flatDistance(at(), corner) < 4) fastestInCorner = std::max(fastestInCorner, speed);
  };
  ASSERT_TRUE(drive(
      60, [&] { return inGoal() && stopped(); }, watch))
      << "at " << at().x << ", " << at().z;
  EXPECT_LT(touching, 1.0) << "seconds against the walls";
  EXPECT_GT(fastest, pilot->settings().cruiseSpeed - 4);
  EXPECT_LT(fastestInCorner, pilot->settings().cornerSpeed + 6);
  EXPECT_EQ(pilot->recoveries(), 0);
  const Vec3 stop = at();
  // A condition that never holds makes the drive last its full 3 s, so the pilot goes on steering
  // while the stop is checked.
  drive(3, [] { return false; });
  EXPECT_LT(flatDistance(stop, at()), 0.2f) << "it stays stopped at the goal";
}

TEST_F(TrackTest, BacksOffAWallItWasLeftAgainstAndStillReachesTheGoal) {
  // Nose against the inner wall of the first straight, at right angles to the way on.
  const auto& spot = engine.findByPath("wallStart")->transform();
  rickshaw().transform().setPosition(spot.position());
  rickshaw().transform().setRotation(spot.rotation());
  // Half a second of frames without the pilot, so that it takes over a rickshaw already resting
  // where it was put.
  runner.frames(25);
  // Latched by the watch: one frame faster than 2 m/s backwards is enough, whatever the speed is
  // later.
  bool reversed = false;
  ASSERT_TRUE(drive(
      60, [&] { return inGoal() && stopped(); },
      [&] { reversed = reversed || rickshaw().speed() < -2; }))
      << "at " << at().x << ", " << at().z;
  EXPECT_TRUE(reversed);
  EXPECT_GE(pilot->recoveries(), 1);
}

// The pilot was made while both were active, so it has to notice that they are gone and not keep
// to a line it saw before.
TEST_F(TrackTest, WithNoRouteAndNoTargetItHoldsTheRickshawStill) {
  engine.findByPath("route")->setActive(false);
  engine.findByPath("goal")->setActive(false);
  const Vec3 start = at();
  drive(3, [] { return false; });
  EXPECT_EQ(rickshaw().controls.handbrake, 1);
  EXPECT_LT(flatDistance(start, at()), 0.2f);
}

// ---- Buttons

// A fuel offer with pay and decline, a short-of-cash panel with a video button, and the gauge.
// Something standing on the first straight: a car held there, or a pedestrian. The autopilot stops
// short of it, goes round, and reaches the goal without touching it.
struct Obstacle {
  // Serves as the object's name and the test's name, so it may hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* what;
  const char* tag;
  Vec3 at;
  Vec3 size;
  float keepsAtLeast;  // metres between the rickshaw's centre and the obstacle's, all the way
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of its type;
// failures then print the name and not raw bytes.
void PrintTo(const Obstacle& o, std::ostream* os) {
  *os << o.what;
}

class ObstacleTest : public TrackTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(ObstacleTest, StopsShortGoesRoundAndNeverTouchesIt) {
  const Obstacle& c = GetParam();
  rk::SceneObject& o = engine.createObject(c.what);
  o.setTag(c.tag);
  o.transform().setPosition(c.at);
  // Kinematic, so neither gravity nor a push moves it and c.at stays its true position for the
  // distances below.
  o.addComponent<rk::Rigidbody>().isKinematic = true;
  auto& box = o.addComponent<rk::BoxCollider>();
  box.size = c.size;
  // Raised by half its height so that the box stands on the road: 1.4 m high puts the centre at
  // 0.7 m.
  box.center = {0, c.size.y / 2, 0};
  // A trigger does not block the rickshaw, so driving through a pedestrian would not show as a
  // stop; the smallest distance is what reveals it.
  box.isTrigger = std::string(c.tag) == "People";
  runner.frame();
  float closest = 1e9f, slowestNear = 1e9f;
  ASSERT_TRUE(drive(
      90, [&] { return inGoal() && stopped(); },
      [&] {
        const float d = flatDistance(at(), c.at);
        closest = std::min(closest, d);
        // The track's first straight runs towards larger z, so only the approach counts, not the
        // way past. If the rickshaw never came near, the value stays 1e9 and the check below
        // fails.
        if (d < 8 && at().z < c.at.z)
          slowestNear = std::min(slowestNear, std::abs(rickshaw().speed()));
      }))
      << "at " << at().x << ", " << at().z;
  EXPECT_LT(slowestNear, 1) << "it stopped short before going round";
  EXPECT_GE(pilot->hazards().detours(), 1);
  EXPECT_GT(closest, c.keepsAtLeast);
}

// A side touches a wall 4.2 m off the middle of a 5 m half corridor, so the rickshaw's half width
// is about 0.8 m. Beside the car that makes 0.9 + 0.8 = 1.7, under the 1.8 asked for; beside the
// pedestrian 0.3 + 0.8 = 1.1, under 1.2.
INSTANTIATE_TEST_SUITE_P(
    OnTheRoad, ObstacleTest,
    ::testing::Values(Obstacle{"heldCar", "stoptrafic", {-2, 0, 20}, {1.8f, 1.4f, 4.2f}, 1.8f},
                      Obstacle{"pedestrian", "People", {0.5f, 0, 20}, {0.6f, 1.8f, 0.6f}, 1.2f}),
    [](const auto& param) { return std::string(param.param.what); });

// Has no pilot of its own: each test makes one after it has finished changing the settings.
class ButtonTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  rk::HeadlessRunner runner{engine, kFrame};
  std::vector<std::string> journal;
  rk::Ref<rk::SceneObject> offer, shortOfCash, call;
  rk::Ref<rk::Image> gauge;
  AutopilotSettings settings;

  void SetUp() override {
    settings.gauge = "hud/fuel";
    settings.role(ButtonRole::pay) = {"offer/pay"};
    settings.role(ButtonRole::decline) = {"offer/decline"};
    settings.role(ButtonRole::video) = {"shortOfCash"};  // a panel: any button on it
    settings.role(ButtonRole::answer) = {"call/answer"};
    // The builder runs inside engine.start and fills the fixture's references, so they are usable
    // only after SetUp.
    engine.scenes().add("buttons", [this](rk::Engine& e) {
      gauge = e.createObject("fuel", &e.createObject("hud")).addComponent<rk::Image>();
      offer = e.createObject("offer");
      shortOfCash = e.createObject("shortOfCash");
      call = e.createObject("call");
      button(e, *offer, "pay");
      button(e, *offer, "decline");
      // One level deeper than the other buttons, so the video role, which names only the panel,
      // has to search below its direct children.
      button(e, e.createObject("choices", shortOfCash.get()), "video");
      button(e, *call, "answer");
      for (auto* panel : {offer.get(), shortOfCash.get(), call.get()}) panel->setActive(false);
    });
    ASSERT_TRUE(engine.start("buttons"));
  }
  void button(rk::Engine& e, rk::SceneObject& panel, const char* name) {
    rk::SceneObject& o = e.createObject(name, &panel);
    auto& b = o.addComponent<rk::Button>();
    // A press calls the probe's ping step, which leaves an entry ending in ".ping" under the
    // button's name.
    b.target = addProbe(o, name, journal);
    b.step = "ping";
  }
  std::vector<std::string> taps() const {
    std::vector<std::string> out;
    // Probes may journal other steps too, so only pings count; cutting the last 5 characters turns
    // "pay.ping" into "pay".
    for (const auto& j : journal)
      if (j.ends_with(".ping")) out.push_back(j.substr(0, j.size() - 5));
    return out;
  }
  bool tapped(const char* name) const {
    const auto t = taps();
    return std::find(t.begin(), t.end(), name) != t.end();
  }
};

struct PumpCase {
  const char* name;
  float fill;
  bool cashShort;
  bool watchVideos;
  // The whole expected list in order, so an extra or repeated tap fails the case as well.
  std::vector<std::string> taps;
};

void PrintTo(const PumpCase& c, std::ostream* os) {
  *os << c.name;
}

class PumpChoiceTest : public ButtonTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(PumpChoiceTest, PaysDeclinesOrWatchesAVideoAsAPlayerWould) {
  const PumpCase& c = GetParam();
  settings.watchVideos = c.watchVideos;
  Autopilot pilot(engine, settings);
  gauge->fillAmount = c.fill;
  offer->setActive(true);
  // The offer stays up while the tank fills (the scene may leave it so): no second choice then.
  for (int i = 0; i < 300; ++i) {
    pilot.update(kFrame);
    runner.frame();
    // The test stands in for the game: paying without enough cash brings up the panel, and paying
    // with enough fills the tank. The offer itself stays up for all 300 frames, 6 s.
    if (tapped("pay") && c.cashShort) shortOfCash->setActive(true);
    if (tapped("pay") && !c.cashShort) gauge->fillAmount = 1;
  }
  EXPECT_EQ(taps(), c.taps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PumpChoiceTest,
    ::testing::Values(
        PumpCase{"lowTankPays", 0.4f, false, true, {"pay"}},
        PumpCase{"fullEnoughDeclines", 0.9f, false, true, {"decline"}},
        PumpCase{"shortOfCashWatchesAVideo", 0.2f, true, true, {"pay", "video"}},
        PumpCase{"shortOfCashWithoutVideosDeclines", 0.2f, true, false, {"pay", "decline"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ButtonTest, TapsAButtonOnceItHasShownForTheReactionTimeAndAgainWhenItShowsAnew) {
  Autopilot pilot(engine, settings);
  call->setActive(true);
  const auto play = [&](double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      pilot.update(kFrame);
      runner.frame();
    }
  };
  // Stops 0.1 s, or about five frames, before the reaction time is over.
  play(settings.reactionSeconds - 0.1);
  EXPECT_TRUE(taps().empty()) << "too quick for a person";
  play(1);
  EXPECT_EQ(taps(), std::vector<std::string>{"answer"});
  play(2);
  EXPECT_EQ(taps().size(), 1u) << "once per showing";
  call->setActive(false);
  // Hidden for a few frames, so the pilot has updates in which it can see the button gone and
  // count the next showing as new.
  play(0.1);
  call->setActive(true);
  play(1);
  EXPECT_EQ(taps(), (std::vector<std::string>{"answer", "answer"}));
}

TEST_F(ButtonTest, NeverTapsAButtonThatCannotBeTapped) {
  Autopilot pilot(engine, settings);
  call->setActive(true);
  call->find("answer")->getComponent<rk::Button>()->interactable = false;
  // 100 frames are 2 s, twice the time within which the test above expects a tap.
  for (int i = 0; i < 100; ++i) {
    pilot.update(kFrame);
    runner.frame();
  }
  EXPECT_TRUE(taps().empty());
}

}  // namespace
}  // namespace rktest
