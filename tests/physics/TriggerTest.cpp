// Trigger volumes and solid contacts: which events reach which behaviours, with which collider.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

// Writes "<hook>(<other collider's tag>)" for every contact event of its object.
class ContactLog : public rk::Behaviour {
  RK_COMPONENT(ContactLog)
 public:
  std::vector<std::string> events;
  void onTriggerEnter(rk::Collider& c) override { note("enter", c); }
  void onTriggerStay(rk::Collider& c) override { note("stay", c); }
  void onTriggerExit(rk::Collider& c) override { note("exit", c); }
  void onCollisionEnter(const rk::Collision& c) override { note("hit", *c.other); }

  // The events with runs of "stay" folded into one.
  std::vector<std::string> folded() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (out.empty() || out.back() != e || e.rfind("stay", 0) != 0) out.push_back(e);
    return out;
  }
  long stays() const {
    return std::count_if(events.begin(), events.end(),
                         [](const std::string& e) { return e.rfind("stay", 0) == 0; });
  }

 private:
  void note(const char* hook, rk::Collider& other) {
    events.push_back(std::string(hook) + "(" + other.object().tag() + ")");
  }
};
RK_DESCRIBE(ContactLog, t) {}

enum class Mover { Kinematic, Falling };

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<Mover> {
 protected:
  ContactLog* volumeLog = nullptr;
  ContactLog* bodyLog = nullptr;
  rk::SceneObject* volume = nullptr;
  rk::SceneObject* body = nullptr;

  // A 2 m volume at the origin and a 0.5 m body that starts 3 m above it.
  void build(bool kinematic) {
    startScene([&](rk::Engine& e) {
      volume = &place(e, "volume", {0, 0, 0}, "Volume");
      addBox(*volume, {2, 2, 2}, true);
      volumeLog = &volume->addComponent<ContactLog>();
      body = &place(e, "body", {0, 3, 0}, "Player");
      addBox(*body, {0.5f, 0.5f, 0.5f});
      auto& rb = body->addComponent<rk::Rigidbody>();
      rb.isKinematic = kinematic;
      bodyLog = &body->addComponent<ContactLog>();
    });
  }
  // Moves the kinematic body to height y, or lets the falling one fall for a while.
  void bring(float y) {
    if (GetParam() == Mover::Kinematic) {
      body->transform().setPosition({0, y, 0});
      seconds(0.2);
    } else {
      world.runner.runUntil([&] { return body->transform().position().y <= y; }, 5);
    }
  }
};

TEST_P(TriggerTest, EnterStayLeaveReachBothObjectsWithTheOtherTag) {
  build(GetParam() == Mover::Kinematic);
  bring(0);
  bring(-4);
  seconds(0.2);
  EXPECT_EQ(volumeLog->folded(),
            (std::vector<std::string>{"enter(Player)", "stay(Player)", "exit(Player)"}));
  EXPECT_EQ(bodyLog->folded(),
            (std::vector<std::string>{"enter(Volume)", "stay(Volume)", "exit(Volume)"}));
  EXPECT_EQ(volumeLog->stays(), bodyLog->stays());
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerTest, ::testing::Values(Mover::Kinematic, Mover::Falling));

// Two walkers' volumes, each riding on a kinematic body: one walks into the other's, and then into
// a volume fixed in the scene.
TEST_F(PhysicsTest, VolumesRidingOnBodiesMeetEachOtherAndFixedVolumes) {
  ContactLog *aheadLog = nullptr, *otherLog = nullptr, *kerbLog = nullptr;
  rk::SceneObject* walker = nullptr;
  startScene([&](rk::Engine& e) {
    walker = &place(e, "walker", {0, 0, -6}, "People");
    walker->addComponent<rk::Rigidbody>().isKinematic = true;
    addBox(*walker, {0.6f, 1.8f, 0.6f}, true);
    auto& ahead = place(e, "ahead", {0, 0, -5}, "Ahead");
    ahead.setParent(walker);
    addBox(ahead, {0.8f, 1.8f, 1.4f}, true);
    aheadLog = &ahead.addComponent<ContactLog>();
    auto& other = place(e, "other", {0, 0, 0}, "People");
    other.addComponent<rk::Rigidbody>().isKinematic = true;
    addBox(other, {0.6f, 1.8f, 0.6f}, true);
    otherLog = &other.addComponent<ContactLog>();
    auto& kerb = place(e, "kerb", {0, 0, 20}, "Kerb");
    addBox(kerb, {4, 4, 4}, true);
    kerbLog = &kerb.addComponent<ContactLog>();
  });
  seconds(0.1);
  EXPECT_TRUE(aheadLog->events.empty()) << "its own body does not count";
  walker->transform().setPosition({0, 0, -1.5f});  // the volume ahead now overlaps the other
  seconds(0.1);
  EXPECT_EQ(aheadLog->folded(), (std::vector<std::string>{"enter(People)", "stay(People)"}));
  EXPECT_EQ(otherLog->folded(), (std::vector<std::string>{"enter(Ahead)", "stay(Ahead)"}));
  walker->transform().setPosition({0, 0, 19});
  seconds(0.1);
  ASSERT_GE(kerbLog->events.size(), 2u) << "moving volumes meet a fixed one";
  EXPECT_EQ(std::vector(kerbLog->events.begin(), kerbLog->events.begin() + 2),
            (std::vector<std::string>{"enter(People)", "enter(Ahead)"}));
}

// A box crossing a volume straight on is inside from the first step their boxes overlap or touch
// to the first step they are apart: a body's box and a turned one going through, and a volume
// riding on a body going in and back out, or turned on its way there.
struct Crossing {
  const char* what;
  bool riding;
  float turn;   // degrees about Y
  Vec3 box;     // the moving box's size
  float ahead;  // a riding box's distance ahead of its body along X
  Vec3 volume;  // the volume's size, at the origin
  float step;   // metres along X a step, from x = from to x = to and back
  float from, to;
  int turnAt = -1;  // the step the mover turns at, far from the volume (-1: turned from the start)
};
class TriggerCrossingTest : public PhysicsTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(TriggerCrossingTest, InsideExactlyWhileTheBoxesOverlap) {
  const Crossing& c = GetParam();
  ContactLog* log = nullptr;
  rk::SceneObject* mover = nullptr;
  startScene([&](rk::Engine& e) {
    auto& volume = place(e, "volume", {0, 0, 0}, "Volume");
    addBox(volume, c.volume, true);
    log = &volume.addComponent<ContactLog>();
    mover = &place(e, "mover", {c.from - c.ahead, 0, 0}, "Mover");
    mover->addComponent<rk::Rigidbody>().isKinematic = true;
    if (c.turnAt < 0) mover->transform().setRotation(rk::quatFromEuler({0, c.turn, 0}));
    if (c.riding) {
      auto& ahead = place(e, "ahead", {c.from, 0, 0}, "Mover");
      ahead.setParent(mover);
      addBox(ahead, c.box, true);
    } else {
      addBox(*mover, c.box);
    }
  });
  const float reach = (c.volume.x + (c.turn == 0 ? c.box.x : c.box.z)) / 2;
  const int steps = static_cast<int>((c.to - c.from) / c.step);
  int inside = 0;
  for (int i = 0; i <= 2 * steps; ++i) {
    const float x = c.from + c.step * static_cast<float>(i <= steps ? i : 2 * steps - i);
    mover->transform().setPosition({x - c.ahead, 0, 0});
    if (i == c.turnAt) mover->transform().setRotation(rk::quatFromEuler({0, c.turn, 0}));
    world.runner.frame();
    for (const auto& e : log->events)
      inside += e == "enter(Mover)" ? 1 : e == "exit(Mover)" ? -1 : 0;
    log->events.clear();
    EXPECT_EQ(inside, std::fabs(x) <= reach ? 1 : 0) << c.what << " at x = " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerCrossingTest,
    ::testing::Values(
        Crossing{"a body's box", false, 0, {0.5f, 0.5f, 0.5f}, 0, {2, 2, 2}, 0.0625f, -3, 3},
        Crossing{
            "a riding box, in and out", true, 0, {0.5f, 0.5f, 0.5f}, 0, {2, 2, 2}, 0.0625f, -3, 0},
        // Bullet's kept contact point, only ever deeper as these slide on, held them a step more
        Crossing{
            "a riding box, through", true, 0, {0.5f, 0.5f, 0.5f}, 0, {2, 2, 2}, 0.0625f, -3, 3},
        Crossing{"a car's volume, a gate's", true, 0, {6, 2, 2.6f}, 5.1f, {8, 3, 12}, 0.12f, -9, 9},
        Crossing{"a turned box", false, 90, {0.5f, 0.5f, 1}, 0, {2, 2, 2}, 0.0625f, -3, 3},
        // placed straight on, then turned, then straight on again
        Crossing{
            "a riding box turned", true, 90, {0.5f, 0.5f, 3}, 0, {2, 2, 2}, 0.0625f, -6, 0, 16}));

enum class Removal { Disable, Hide, Destroy };

class TriggerRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemovalTest, RemovingTheVolumeSendsNoLeaveAndRestoringItEntersAgain) {
  rk::SceneObject* volume = nullptr;
  rk::BoxCollider* box = nullptr;
  ContactLog* bodyLog = nullptr;
  startScene([&](rk::Engine& e) {
    volume = &place(e, "slot", {0, 0, 0}, "Volume");
    box = &addBox(*volume, {4, 4, 4}, true);
    rk::SceneObject& body = place(e, "body", {0, 0, 0}, "Player");
    addBox(body, {1, 1, 1});
    body.addComponent<rk::Rigidbody>().isKinematic = true;
    bodyLog = &body.addComponent<ContactLog>();
  });
  seconds(0.1);
  ASSERT_EQ(bodyLog->folded(), (std::vector<std::string>{"enter(Volume)", "stay(Volume)"}));
  bodyLog->events.clear();
  switch (GetParam()) {
    case Removal::Disable:
      box->setEnabled(false);
      break;
    case Removal::Hide:
      volume->setActive(false);
      break;
    case Removal::Destroy:
      engine.destroy(rk::Ref<rk::SceneObject>(volume));
      break;
  }
  seconds(0.5);
  EXPECT_TRUE(bodyLog->events.empty()) << bodyLog->events.front();
  if (GetParam() == Removal::Destroy) return;
  if (GetParam() == Removal::Disable)
    box->setEnabled(true);
  else
    volume->setActive(true);
  seconds(0.1);
  EXPECT_EQ(bodyLog->folded(), (std::vector<std::string>{"enter(Volume)", "stay(Volume)"}));
}

INSTANTIATE_TEST_SUITE_P(Removals, TriggerRemovalTest,
                         ::testing::Values(Removal::Disable, Removal::Hide, Removal::Destroy));

TEST_F(PhysicsTest, SwitchingAVolumeOffAndOnBetweenStepsStillEntersAgain) {
  rk::BoxCollider* box = nullptr;
  ContactLog* log = nullptr;
  startScene([&](rk::Engine& e) {
    rk::SceneObject& v = place(e, "pump", {0, 0, 0});
    box = &addBox(v, {4, 4, 4}, true);
    log = &v.addComponent<ContactLog>();
    rk::SceneObject& body = place(e, "body", {0, 0, 0}, "Player");
    addBox(body, {1, 1, 1});
    body.addComponent<rk::Rigidbody>().isKinematic = true;
  });
  seconds(0.1);
  box->setEnabled(false);
  box->setEnabled(true);
  seconds(0.04);
  EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "enter(Player)"), 2);
}

TEST_F(PhysicsTest, ADisabledVolumeStopsFiringForTheRestOfTheSameStep) {
  // A slot that switches itself off on entry fires once, even for a body with two colliders.
  struct Slot : ContactLog {
    void onTriggerEnter(rk::Collider& c) override {
      ContactLog::onTriggerEnter(c);
      object().getComponent<rk::BoxCollider>()->setEnabled(false);
    }
  };
  Slot* slot = nullptr;
  startScene([&](rk::Engine& e) {
    rk::SceneObject& v = place(e, "slot", {0, 0, 0});
    addBox(v, {4, 4, 4}, true);
    slot = &v.addComponent<Slot>();
    rk::SceneObject& body = place(e, "body", {0, 0, 0}, "Player");
    addBox(body, {1, 1, 1});
    addBox(body, {1, 1, 1}, false, {0, 1, 0});
    body.addComponent<rk::Rigidbody>().isKinematic = true;
  });
  seconds(0.2);
  EXPECT_EQ(slot->events, (std::vector<std::string>{"enter(Player)"}));
}

// A volume is looked at again only when something about it changes: each way of changing it,
// through its own object or one above it, reaches the physics.
struct VolumeChange {
  const char* name;
  // holder (at the origin) > volume (a 2 m trigger); a resting body at x = 10; an empty carrier.
  std::function<void(rk::Engine&, rk::SceneObject& holder, rk::SceneObject& volume,
                     rk::SceneObject& carrier, World& world)>
      change;
  std::vector<std::string> bodyHears;
  bool quietAfter;  // no more events once the change is done
  friend void PrintTo(const VolumeChange& c, std::ostream* os) { *os << c.name; }
};

class VolumeChangeTest : public PhysicsTest, public ::testing::WithParamInterface<VolumeChange> {};

TEST_P(VolumeChangeTest, ReachesThePhysics) {
  rk::SceneObject *holder = nullptr, *volume = nullptr, *carrier = nullptr;
  ContactLog* bodyLog = nullptr;
  startScene([&](rk::Engine& e) {
    holder = &place(e, "holder", {0, 0, 0});
    volume = &place(e, "volume", {0, 0, 0}, "Volume");
    volume->setParent(holder);
    addBox(*volume, {2, 2, 2}, true);
    carrier = &place(e, "carrier", {0, 0, -20});
    rk::SceneObject& body = place(e, "body", {10, 0, 0}, "Player");
    addBox(body, {1, 1, 1});
    body.addComponent<rk::Rigidbody>().isKinematic = true;
    bodyLog = &body.addComponent<ContactLog>();
  });
  seconds(0.1);
  ASSERT_TRUE(bodyLog->events.empty());
  GetParam().change(engine, *holder, *volume, *carrier, world);
  seconds(0.1);
  EXPECT_EQ(bodyLog->folded(), GetParam().bodyHears);
  const std::size_t heard = bodyLog->events.size();
  seconds(0.1);
  EXPECT_EQ(bodyLog->events.size() == heard, GetParam().quietAfter);
}

const rk::Vec3 kOnTheBody{10, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Changes, VolumeChangeTest,
    ::testing::Values(
        VolumeChange{"ItsParentMovesOntoTheBody",
                     [](rk::Engine&, rk::SceneObject& holder, rk::SceneObject&, rk::SceneObject&,
                        World&) { holder.transform().setPosition(kOnTheBody); },
                     {"enter(Volume)", "stay(Volume)"},
                     false},
        VolumeChange{"ItIsCarriedOnAndOffTheBody",
                     [](rk::Engine&, rk::SceneObject& holder, rk::SceneObject&, rk::SceneObject&,
                        World& world) {
                       holder.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       holder.transform().setPosition({0, 0, 0});
                     },
                     {"enter(Volume)", "stay(Volume)", "exit(Volume)"},
                     true},
        VolumeChange{"ItMovesUnderANewParentThatMoves",
                     [](rk::Engine&, rk::SceneObject&, rk::SceneObject& volume,
                        rk::SceneObject& carrier, World& world) {
                       volume.setParent(&carrier);  // keeps its place at the origin
                       world.seconds(0.1);
                       carrier.transform().setPosition({10, 0, -20});
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     false},
        // Turned with its parent, or by itself, a volume sitting off its object's centre swings
        // onto the body, however often it was moved unturned before.
        VolumeChange{"ItsParentTurnsItOntoTheBody",
                     [](rk::Engine&, rk::SceneObject& holder, rk::SceneObject& volume,
                        rk::SceneObject&, World& world) {
                       volume.getComponent<rk::BoxCollider>()->center = {0, 0, 10};
                       for (int i = 0; i < 5; ++i) {
                         volume.transform().setLocalPosition({0, 0, 0.01f * static_cast<float>(i)});
                         world.seconds(0.02);
                       }
                       holder.transform().setLocalEulerAngles({0, 90, 0});
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     false},
        VolumeChange{"ItTurnsOntoTheBodyWhileItMoves",
                     [](rk::Engine&, rk::SceneObject&, rk::SceneObject& volume, rk::SceneObject&,
                        World& world) {
                       volume.getComponent<rk::BoxCollider>()->center = {0, 0, 10};
                       for (int i = 0; i < 5; ++i) {
                         volume.transform().setLocalPosition({0, 0, 0.01f * static_cast<float>(i)});
                         world.seconds(0.02);
                       }
                       volume.transform().setLocalEulerAngles({0, 90, 0});
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     false},
        VolumeChange{"ItIsMovedWhileHiddenAndShownThere",
                     [](rk::Engine&, rk::SceneObject& holder, rk::SceneObject& volume,
                        rk::SceneObject&, World& world) {
                       holder.setActive(false);
                       volume.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       holder.setActive(true);
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     false},
        // Its owner (the body it rides on, if any) is found again whenever it or an object above
        // it is moved under another: riding on the body, it no longer meets it (and, built anew,
        // sends no leave).
        VolumeChange{"ItIsMovedUnderTheBodyItStandsOn",
                     [](rk::Engine& e, rk::SceneObject& holder, rk::SceneObject& volume,
                        rk::SceneObject&, World& world) {
                       holder.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       volume.setParent(e.findByPath("body").get());
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     true},
        VolumeChange{"ItsParentIsMovedUnderTheBodyItStandsOn",
                     [](rk::Engine& e, rk::SceneObject& holder, rk::SceneObject&, rk::SceneObject&,
                        World& world) {
                       holder.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       holder.setParent(e.findByPath("body").get());
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     true},
        VolumeChange{"ItIsTakenOffTheBodyItRodeOn",
                     [](rk::Engine& e, rk::SceneObject& holder, rk::SceneObject& volume,
                        rk::SceneObject&, World& world) {
                       rk::SceneObject& body = *e.findByPath("body");
                       volume.setParent(&body);
                       world.seconds(0.1);
                       volume.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       EXPECT_TRUE(body.getComponent<ContactLog>()->events.empty())
                           << "riding on the body, it does not meet it";
                       volume.setParent(&holder);  // keeps its place on the body
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     false},
        VolumeChange{"ItsColliderIsDestroyedOnTheBody",
                     [](rk::Engine& e, rk::SceneObject& holder, rk::SceneObject& volume,
                        rk::SceneObject&, World& world) {
                       holder.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       e.destroy(rk::Ref<rk::Component>(volume.getComponent<rk::BoxCollider>()));
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     true},
        VolumeChange{"ItsParentIsDestroyedOnTheBody",
                     [](rk::Engine& e, rk::SceneObject& holder, rk::SceneObject&, rk::SceneObject&,
                        World& world) {
                       holder.transform().setPosition(kOnTheBody);
                       world.seconds(0.1);
                       e.destroy(rk::Ref<rk::SceneObject>(&holder));
                     },
                     {"enter(Volume)", "stay(Volume)"},
                     true}),
    [](const ::testing::TestParamInfo<VolumeChange>& c) { return std::string(c.param.name); });

// Moves its object 0.1 m along x at every physics step.
class Pusher : public rk::Behaviour {
  RK_COMPONENT(Pusher)
 public:
  void onPhysicsStep() override {
    transform().setPosition(transform().position() + Vec3(0.1f, 0, 0));
  }
};
RK_DESCRIBE(Pusher, t) {}

// The same objects moving step after step mark the same colliders; a volume given to a child of
// one of them after a while, or a child moved under it, moves with it from then on.
TEST_F(PhysicsTest, AVolumeNewlyBelowAnObjectMovingEveryStepMovesWithIt) {
  for (bool reparented : {false, true}) {
    SCOPED_TRACE(reparented ? "moved under it" : "given a volume");
    World w;
    rk::SceneObject *carrier = nullptr, *rider = nullptr;
    ContactLog* bodyLog = nullptr;
    w.start([&](rk::Engine& e) {
      carrier = &place(e, "carrier", {0, 0, 0}, "Carrier");
      addBox(*carrier, {1, 1, 1}, true, {0, 10, 0});  // high above everything
      carrier->addComponent<Pusher>();
      rider = &place(e, "rider", {0, 0, 30}, "Volume");
      if (reparented) addBox(*rider, {2, 2, 2}, true);
      rk::SceneObject& body = place(e, "body", {4, 0, 0}, "Player");
      addBox(body, {1, 1, 1});
      body.addComponent<rk::Rigidbody>().isKinematic = true;
      bodyLog = &body.addComponent<ContactLog>();
    });
    w.seconds(0.1);
    rider->setParent(carrier);
    rider->transform().setLocalPosition({0, 0, 0});
    if (!reparented) addBox(*rider, {2, 2, 2}, true);
    w.seconds(0.1);
    EXPECT_TRUE(bodyLog->events.empty()) << "still 2 m short of the body";
    w.seconds(1);
    EXPECT_EQ(bodyLog->folded(),
              (std::vector<std::string>{"enter(Volume)", "stay(Volume)", "exit(Volume)"}));
  }
}

// A volume riding on a body that moves every step, the body destroyed on the way: from then on the
// volume follows its object by itself.
TEST_F(PhysicsTest, AVolumeWhoseBodyIsDestroyedOnTheWayFollowsItsObject) {
  rk::SceneObject* carrier = nullptr;
  ContactLog* bodyLog = nullptr;
  startScene([&](rk::Engine& e) {
    carrier = &place(e, "carrier", {0, 0, 0}, "Carrier");
    carrier->addComponent<rk::Rigidbody>().isKinematic = true;
    carrier->addComponent<Pusher>();
    rk::SceneObject& rider = place(e, "rider", {0, 0, 0}, "Volume");
    rider.setParent(carrier);
    addBox(rider, {2, 2, 2}, true);
    rk::SceneObject& body = place(e, "body", {4, 0, 0}, "Player");
    addBox(body, {1, 1, 1});
    body.addComponent<rk::Rigidbody>().isKinematic = true;
    bodyLog = &body.addComponent<ContactLog>();
  });
  seconds(0.1);
  engine.destroy(carrier->getComponent<rk::Rigidbody>());
  seconds(0.1);
  EXPECT_TRUE(bodyLog->events.empty()) << "still 2 m short of the body";
  seconds(1);
  EXPECT_EQ(bodyLog->folded(),
            (std::vector<std::string>{"enter(Volume)", "stay(Volume)", "exit(Volume)"}));
}

TEST_F(PhysicsTest, ABodyLandingOnTheGroundHitsItOnce) {
  ContactLog* groundLog = nullptr;
  ContactLog* crateLog = nullptr;
  startScene([&](rk::Engine& e) {
    rk::SceneObject& g = place(e, "ground", {0, -0.5f, 0}, "Ground");
    addBox(g, {20, 1, 20});
    groundLog = &g.addComponent<ContactLog>();
    rk::SceneObject& crate = place(e, "crate", {0, 2, 0}, "Crate");
    addBox(crate, {1, 1, 1});
    crate.addComponent<rk::Rigidbody>().mass = 20;
    crateLog = &crate.addComponent<ContactLog>();
  });
  seconds(3);
  EXPECT_EQ(groundLog->events, (std::vector<std::string>{"hit(Crate)"}));
  EXPECT_EQ(crateLog->events, (std::vector<std::string>{"hit(Ground)"}));
}

TEST_F(PhysicsTest, StaticCollidersInsideAVolumeDoNotTouchIt) {
  ContactLog* log = nullptr;
  startScene([&](rk::Engine& e) {
    rk::SceneObject& v = place(e, "volume", {0, 0, 0});
    addBox(v, {4, 4, 4}, true);
    log = &v.addComponent<ContactLog>();
    addBox(place(e, "wall", {0, 0, 0}), {1, 1, 1});
  });
  seconds(0.2);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(PhysicsTest, BadColliderDataIsReportedByNameAndSkipped) {
  startScene([&](rk::Engine& e) {
    addBox(place(e, "flatBox", {0, 0, 0}), {1, 0, 1});
    auto& mesh = place(e, "brokenRamp", {0, 0, 0}).addComponent<rk::MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.triangles = {0, 1, 7};
  });
  seconds(0.1);
  EXPECT_TRUE(engine.log().contains("BoxCollider on 'flatBox' has size (1, 0, 1)"));
  EXPECT_TRUE(engine.log().contains("MeshCollider on 'brokenRamp': triangle index 7"));
}

}  // namespace
}  // namespace rktest
