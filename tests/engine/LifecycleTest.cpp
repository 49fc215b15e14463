// Hook order, showing and hiding, deferred destruction and handles that read absent.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pins down the order in which the engine calls behaviours' hooks, and what becomes of objects
// that are hidden, moved, looked up by tag or destroyed. A typical test builds a small scene
// through startScene, lets Probe or one of the behaviours declared here write into the journal,
// and compares the journal with the exact sequence expected. It is cleared between phases, so a
// check covers what happened since the last clear. Destruction and scene loads wait for the end of
// the frame, so tests step a frame before they check the result.
class LifecycleTest : public EngineTest {
 protected:
  std::vector<std::string> journal;
};

TEST_F(LifecycleTest, LoadCreatesShownObjectsParentFirstAndStartsThemBeforeTheirFirstFrame) {
  startScene([&](rk::Engine& e) {
    auto& a = e.createObject("a");
    addProbe(a, "a", journal);
    addProbe(e.createObject("b", &a), "b", journal);
    auto& hidden = e.createObject("hidden");
    hidden.setActive(false);
    addProbe(hidden, "hidden", journal);
  });
  // The create hooks run after the build function has returned: addProbe sets the name and journal
  // after addComponent, yet "a.create" is noted. An object gets create and show together before
  // the next one has its turn, and the hidden one gets neither.
  EXPECT_THAT(journal, ElementsAre("a.create", "a.show", "b.create", "b.show"));
  journal.clear();
  runner.frame();
  // The start hooks of both objects come before the first frame hook, so a frame hook can count on
  // what the other object set up in its start.
  EXPECT_THAT(journal, ElementsAre("a.start", "b.start", "a.frame", "b.frame"));
}

TEST_F(LifecycleTest, ObjectShownDuringAFrameStartsAtTheNextStartPointNotInTheStepThatShowedIt) {
  rk::Ref<rk::SceneObject> late;
  startScene([&](rk::Engine& e) {
    auto& shower = e.createObject("shower");
    auto& lateObj = e.createObject("late");
    lateObj.setActive(false);
    // This probe is added before the shower's, and that order decides the frame hooks: in the
    // second frame "late.frame" comes ahead of "shower.frame" although the shower object was
    // created first.
    addProbe(lateObj, "late", journal);
    late = lateObj;
    addProbe(shower, "shower", journal).onFrameDo = [&](Probe&) {
      if (!late->activeSelf()) late->setActive(true);
    };
  });
  runner.frame();
  // Created and shown at once, inside the frame hook that showed it; no start or frame yet.
  EXPECT_THAT(journal, ElementsAre("shower.create", "shower.show", "shower.start", "shower.frame",
                                   "late.create", "late.show"));
  journal.clear();
  runner.frame();
  EXPECT_THAT(journal, ElementsAre("late.start", "late.frame", "shower.frame"));
}

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButNotShownUntilEnabled) {
  rk::Ref<Probe> probe;
  startScene([&](rk::Engine& e) {
    probe = addProbe(e.createObject("o"), "p", journal);
    // Switched off while the scene is still being built, before its hooks run. Creation depends on
    // the object being shown, whereas show, start and frame also need the behaviour enabled.
    probe->setEnabled(false);
  });
  runner.frame();
  EXPECT_THAT(journal, ElementsAre("p.create"));
  probe->setEnabled(true);
  runner.frame();
  EXPECT_THAT(journal, ElementsAre("p.create", "p.show", "p.start", "p.frame"));
}

TEST_F(LifecycleTest, HidingAParentHidesChildrenAndShowingAgainNeverRecreatesOrRestarts) {
  rk::Ref<rk::SceneObject> parent;
  startScene([&](rk::Engine& e) {
    parent = e.createObject("parent");
    addProbe(e.createObject("child", parent.get()), "child", journal);
  });
  runner.frame();
  journal.clear();
  parent->setActive(false);
  runner.frame();
  EXPECT_THAT(journal, ElementsAre("child.hide"));
  EXPECT_FALSE(parent->child(0)->activeInHierarchy());
  // Hiding the parent leaves the child's own switch alone, which is how the child comes back by
  // itself when the parent is shown again.
  EXPECT_TRUE(parent->child(0)->activeSelf());
  journal.clear();
  parent->setActive(true);
  runner.frame();
  // Create and start are once in a lifetime; a second showing brings show and then the frame hook
  // in the same frame.
  EXPECT_THAT(journal, ElementsAre("child.show", "child.frame"));
}

TEST_F(LifecycleTest, ObjectHiddenAtLoadIsCreatedWhenFirstShown) {
  rk::Ref<rk::SceneObject> panel;
  startScene([&](rk::Engine& e) {
    panel = e.createObject("panel");
    panel->setActive(false);
    addProbe(*panel, "panel", journal);
  });
  runner.frames(3);
  EXPECT_THAT(journal, IsEmpty());
  panel->setActive(true);
  // No frame is stepped after setActive, so both hooks must have run inside that call.
  EXPECT_THAT(journal, ElementsAre("panel.create", "panel.show"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
  rk::Ref<rk::SceneObject> parent, child;
  rk::Ref<Probe> childProbe;
  bool foundDuringFrame = false;
  startScene([&](rk::Engine& e) {
    addProbe(e.createObject("killer"), "killer", journal).onFrameDo = [&](Probe& self) {
      // The hook runs again in the last frame of the test, when the handle reads absent; without
      // this return it would go on to use the destroyed parent.
      if (!parent) return;
      self.engine().destroy(parent);
      foundDuringFrame = bool(self.engine().findWithTag("path")) && bool(child);
    };
    // Created after the killer, so the killer's frame hook comes first and can destroy the tree
    // before the child's turn. The lambda holds the handles by reference and so sees the values
    // assigned here.
    parent = e.createObject("parent");
    parent->setTag("path");
    child = e.createObject("child", parent.get());
    childProbe = addProbe(*child, "child", journal);
  });
  journal.clear();
  runner.frame();
  EXPECT_TRUE(foundDuringFrame) << "destroyed objects stay until the end of the frame";
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(childProbe);
  // The start hooks run before the frame hooks, so the child still gets its start, but not its
  // frame. Its hide and destroy follow at the end of the frame.
  EXPECT_FALSE(engine.findWithTag("path"));
  // The child was requested destroyed before its own frame hook: it skips that frame.
  EXPECT_THAT(journal, ElementsAre("killer.start", "child.start", "killer.frame", "child.hide",
                                   "child.destroy"));
  engine.destroy(parent);  // absent: nothing happens
  runner.frame();
}

TEST_F(LifecycleTest, DestroyCancelsTimedStepsAndRoutinesOfTheWholeTree) {
  rk::Ref<rk::SceneObject> root;
  rk::Ref<Probe> childProbe;
  startScene([&](rk::Engine& e) {
    root = e.createObject("root");
    childProbe = addProbe(e.createObject("child", root.get()), "child", journal);
  });
  runner.frame();
  // Due after 0.5 s, which is two frames. The four frames below last a full second, so the ping
  // would have been noted if destroying the root had left the child's step in place.
  childProbe->invoke("ping", 0.5);
  EXPECT_EQ(engine.pendingSteps(), 1u);
  engine.destroy(root);
  runner.frames(4);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.ping"), 0);
}

struct Controller : rk::Behaviour {
  RK_COMPONENT(Controller)
 public:
  // Nothing here clears this when a scene goes. It is a handle and not a plain pointer, so it
  // reads absent once its controller is destroyed.
  static rk::Ref<Controller> instance;
  void onStart() override { instance = this; }
};
rk::Ref<Controller> Controller::instance;
RK_DESCRIBE(Controller, t) {}

TEST_F(LifecycleTest, ClassWideInstanceOfAnEarlierSceneReadsAbsent) {
  startScene([](rk::Engine& e) { e.createObject("controller").addComponent<Controller>(); });
  engine.scenes().add("next", [](rk::Engine& e) { e.createObject("empty"); });
  // The instance is set in the start hook, which needs a frame after the scene has been built.
  runner.frame();
  ASSERT_TRUE(Controller::instance);
  engine.loadScene("next");
  EXPECT_TRUE(Controller::instance) << "the load happens at the end of the frame";
  runner.frame();
  EXPECT_FALSE(Controller::instance);
}

// Moves its object to the top of the scene when created, as a keeper of cross-load state does.
struct SelfKeeper : rk::Behaviour {
  RK_COMPONENT(SelfKeeper)
 public:
  std::vector<std::string>* journal = nullptr;
  void onCreate() override {
    // This takes the object out of its parent's list of children while the engine is still handing
    // out create hooks along that list.
    engine().keepAcrossLoads(object());
    // There is no null check here, so the journal must be set before the hook runs; setting it
    // inside the build function is early enough.
    journal->push_back("a.kept");
  }
};
RK_DESCRIBE(SelfKeeper, t) {}

TEST_F(LifecycleTest, AChildThatMovesOutWhenCreatedDoesNotMakeItsNextSiblingMissItsHooks) {
  rk::Ref<rk::SceneObject> a, b;
  startScene([&](rk::Engine& e) {
    auto& root = e.createObject("root");
    a = e.createObject("a", &root);
    a->addComponent<SelfKeeper>().journal = &journal;
    b = e.createObject("b", &root);
    addProbe(*b, "b", journal);
  });
  EXPECT_FALSE(a->parent()) << "a moved itself to the top";
  EXPECT_EQ(b->parent(), engine.findByPath("root"));
  runner.frame();
  // When a leaves, b moves from place 1 to place 0 among the root's children. A walk that simply
  // went on to place 1 would pass b by, and its create and show would be missing here.
  EXPECT_THAT(journal, ElementsAre("a.kept", "b.create", "b.show", "b.start", "b.frame"));
}

TEST_F(LifecycleTest, HiddenObjectsSkipFrameHooksButTheirTimedStepsRun) {
  rk::Ref<Probe> probe;
  startScene([&](rk::Engine& e) { probe = addProbe(e.createObject("o"), "p", journal); });
  runner.frame();
  probe->invoke("ping", 0.25);
  probe->object().setActive(false);
  // Cleared after hiding, so "p.hide" is not in the list. What remains shows that the step still
  // fires on a hidden object, and once, while two frames bring no frame hook.
  journal.clear();
  runner.frames(2);
  EXPECT_THAT(journal, ElementsAre("p.ping"));
}

TEST_F(LifecycleTest, FindingByTagIndexAndComponentWalksTheTree) {
  rk::Ref<rk::SceneObject> first, second, hidden, leaf;
  startScene([&](rk::Engine& e) {
    hidden = e.createObject("hidden");
    hidden->setTag("pickUp");
    hidden->setActive(false);
    first = e.createObject("first");
    first->setTag("pickUp");
    addProbe(*first, "p", journal);
    second = e.createObject("second", first.get());
    second->setTag("pickUp");
    leaf = e.createObject("leaf", second.get());
  });
  // The hidden object was created first and bears the tag too, so this shows that the search
  // passes over it.
  EXPECT_EQ(engine.findWithTag("pickUp"), first) << "first shown object in creation order";
  EXPECT_EQ(engine.findAllWithTag("pickUp").size(), 2u);
  EXPECT_FALSE(engine.findWithTag("nothing"));
  EXPECT_EQ(first->child(0), second);
  EXPECT_FALSE(first->child(1));
  EXPECT_EQ(engine.findByPath("first/second/leaf"), leaf);
  EXPECT_EQ(leaf->path(), "first/second/leaf");
  // The probe sits two levels up, on first, so the search must go on past the direct parent. The
  // search among children, below, begins with the object itself.
  EXPECT_TRUE(leaf->getComponentInParent<Probe>());
  EXPECT_FALSE(leaf->getComponent<Probe>());
  EXPECT_EQ(first->getComponentInChildren<Probe>(), first->getComponent<Probe>());
  first->setActive(false);
  // Second is still switched on itself, but its parent is hidden, and that is enough to leave it
  // out.
  EXPECT_FALSE(engine.findWithTag("pickUp"));
}

// A caller that looks every step keeps the engine's list of a tag: asked for before any object
// bears the tag, it stays where it is while other tags are added, and follows the objects that
// take the tag, hide, drop the tag or are destroyed.
TEST_F(LifecycleTest, ATagsListStaysPutAndFollowsTheObjectsThatBearTheTag) {
  // Asked for before the scene exists and held by reference throughout, so the list must be
  // created empty and must keep its address.
  const std::vector<rk::SceneObject*>& traffic = engine.taggedObjects("stoptrafic");
  rk::Ref<rk::SceneObject> car, van, bus;
  startScene([&](rk::Engine& e) {
    car = e.createObject("car");
    van = e.createObject("van");
    bus = e.createObject("bus");
    bus->setTag("stoptrafic");
    car->setTag("stoptrafic");
    // Three hundred further tags make the engine's table of tags grow, which would move the list
    // if it were stored where growth shifts it.
    for (int i = 0; i < 300; ++i) e.createObject("sign").setTag("tag" + std::to_string(i));
  });
  EXPECT_EQ(&engine.taggedObjects("stoptrafic"), &traffic);
  // The bus was given the tag first, yet the car leads because it was created first. Likewise the
  // van, tagged later still, lands between the two.
  EXPECT_THAT(traffic, ElementsAre(car.get(), bus.get())) << "in creation order";
  van->setTag("stoptrafic");
  car->setActive(false);
  EXPECT_THAT(traffic, ElementsAre(car.get(), van.get(), bus.get())) << "hidden ones too";
  bus->setTag("bus");
  engine.destroy(van);
  runner.frame();
  EXPECT_THAT(traffic, ElementsAre(car.get()));
  EXPECT_TRUE(engine.taggedObjects("nothing").empty());
}

TEST_F(LifecycleTest, MovingAnObjectUnderItsOwnDescendantIsRefused) {
  rk::Ref<rk::SceneObject> a, b;
  startScene([&](rk::Engine& e) {
    a = e.createObject("a");
    b = e.createObject("b", a.get());
  });
  a->setParent(b.get());
  // Accepting the move would make a and b each other's parent and cut both off from the top, so a
  // stays where it was.
  EXPECT_FALSE(a->parent());
  EXPECT_TRUE(engine.log().contains("own descendant"));
}

TEST_F(LifecycleTest, AbsentRefStopsWithTheTypeNameInsteadOfTouchingFreedMemory) {
  rk::Ref<Probe> gone;
  // The death check runs the statement in a process of its own, so the stop does not end the test
  // run; the type name must appear in what that process writes to its error output.
  EXPECT_DEATH(gone->ping(), "Probe");
}

// The engine lists a behaviour only for the per-frame hooks its type has: overriding one in a
// private section or through a base class counts, and a behaviour without one is never called.
class PrivateRedraw : public rk::Behaviour {
  RK_COMPONENT(PrivateRedraw)
 public:
  std::vector<std::string>* journal = nullptr;

 private:
  void onRedraw() override { journal->push_back("redraw"); }
};
RK_DESCRIBE(PrivateRedraw, t) {}

class InheritsFrame : public Probe {
  RK_COMPONENT(InheritsFrame)
 public:
  // Adds one hook to those that Probe overrides. The mask expected below therefore has two bits,
  // frame by inheritance and physics step from here; create, show and the like are not per-frame
  // hooks and add none.
  void onPhysicsStep() override { journal->push_back(name + ".physics"); }
};
RK_DESCRIBE(InheritsFrame, t) {}

class NoFrameHooks : public rk::Behaviour {
  RK_COMPONENT(NoFrameHooks)
};
RK_DESCRIBE(NoFrameHooks, t) {}

TEST(FrameHooksTest, ATypeNamesTheHooksItOverridesWhereverTheyAreDeclared) {
  EXPECT_EQ(PrivateRedraw::staticType().frameHooks, rk::kHookRedraw);
  EXPECT_EQ(InheritsFrame::staticType().frameHooks, rk::kHookFrame | rk::kHookPhysicsStep);
  EXPECT_EQ(NoFrameHooks::staticType().frameHooks, 0u);
  EXPECT_EQ(rk::Light::staticType().frameHooks, 0u);  // a component, not a behaviour
}

TEST_F(LifecycleTest, HooksRunInCreationOrderAcrossTypesAndADestroyedBehaviourLeavesNoGap) {
  rk::Ref<rk::SceneObject> doomed;
  startScene([&](rk::Engine& e) {
    e.createObject("quiet").addComponent<NoFrameHooks>();
    addProbe(e.createObject("a"), "a", journal);
    auto& d = e.createObject("d");
    d.addComponent<PrivateRedraw>().journal = &journal;
    auto& inherits = d.addComponent<InheritsFrame>();
    inherits.name = "d";
    inherits.journal = &journal;
    doomed = d;
    addProbe(e.createObject("b"), "b", journal);
  });
  runner.frame();
  journal.clear();
  engine.time().setTimeScale(0);  // no physics steps: frames only
  runner.frame();
  // The redraw comes after the frame hooks of all objects, although its behaviour was added before
  // b. With the time scale at 0 no "d.physics" is mixed in.
  EXPECT_THAT(journal, ElementsAre("a.frame", "d.frame", "b.frame", "redraw"));
  engine.destroy(doomed);
  runner.frame();
  journal.clear();
  // Outside a scene build, create and show run inside addComponent, before addProbe has set the
  // journal. They go unnoted, which is why the list below begins with "c.start".
  addProbe(engine.createObject("c"), "c", journal);
  runner.frame();
  EXPECT_THAT(journal, ElementsAre("c.start", "a.frame", "b.frame", "c.frame"));
}

TEST_F(LifecycleTest, AFrameHookThatDisablesHidesOrDestroysOthersKeepsThemOutOfThatPass) {
  rk::Ref<Probe> a, b, c, d;
  startScene([&](rk::Engine& e) {
    a = addProbe(e.createObject("a"), "a", journal);
    b = addProbe(e.createObject("b"), "b", journal);
    c = addProbe(e.createObject("c"), "c", journal);
    d = addProbe(e.createObject("d"), "d", journal);
  });
  runner.frame();
  // Its probe was added first, so it changes the other three before their turns in the same pass.
  a->onFrameDo = [&](Probe&) {
    b->setEnabled(false);
    c->object().setActive(false);
    engine.destroy(rk::Ref<rk::SceneObject>(d->object()));
    a->onFrameDo = nullptr;
  };
  journal.clear();
  engine.time().setTimeScale(0);
  runner.frame();
  // Disabling and hiding take effect at once, inside a's hook. Destroying d keeps it from its
  // frame hook too, but its hide and destroy wait for the end of the frame.
  EXPECT_THAT(journal, ElementsAre("a.frame", "b.hide", "c.hide", "d.hide", "d.destroy"));
  journal.clear();
  b->setEnabled(true);
  c->object().setActive(true);
  runner.frame();
  // Both return to their old places after a, not to the end of the list, and are not started
  // again.
  EXPECT_THAT(journal, ElementsAre("b.show", "c.show", "a.frame", "b.frame", "c.frame"));
}

// Notes its name at each physics step; Together's behaviours listed in a row run theirs in one
// call, which notes "run" first.
class Stepper : public rk::Behaviour {
  RK_COMPONENT(Stepper)
 public:
  std::string name;
  std::vector<std::string>* journal = nullptr;
  void onPhysicsStep() override { journal->push_back(name); }
};
RK_DESCRIBE(Stepper, t) {}

class Together : public Stepper {
  RK_COMPONENT(Together)
 public:
  // Expects at least one entry, since the first supplies the journal for "run". The casts hold
  // because the engine groups behaviours of this one type.
  static void runAll(rk::Behaviour* const* run, std::size_t count) {
    static_cast<Together*>(run[0])->journal->push_back("run");
    // Behaviours that are switched off are still handed over as part of the run, so the function
    // itself has to ask hooksRun() and skip them.
    for (std::size_t i = 0; i < count; ++i)
      if (run[i]->hooksRun()) static_cast<Together*>(run[i])->onPhysicsStep();
  }
};
RK_DESCRIBE(Together, t) {
  // Registered for Together alone. A Stepper, though its base class, keeps its separate call and
  // so ends the run before it.
  t.physicsStepsTogether(&Together::runAll);
}

// A run ends at a behaviour of another type, skips those switched off and, once a destroyed one
// has left the list, takes in its neighbours; one added later joins the run it follows.
TEST_F(LifecycleTest, BehavioursListedInARowRunTheirPhysicsStepsTogetherInTheirOrder) {
  rk::Ref<rk::SceneObject> plain;
  rk::Ref<Together> third;
  // The type cannot be deduced from the arguments, so callers have to name it through
  // operator()<T>.
  auto add = [&]<class T>(rk::Engine& e, const char* name) -> T& {
    auto& b = e.createObject(name).addComponent<T>();
    b.name = name;
    b.journal = &journal;
    return b;
  };
  startScene([&](rk::Engine& e) {
    add.operator()<Together>(e, "t1");
    add.operator()<Together>(e, "t2");
    plain = add.operator()<Stepper>(e, "s").object();
    third = add.operator()<Together>(e, "t3");
    add.operator()<Together>(e, "t4");
  });
  // A frame of 0.25 s becomes 0.25 * 0.08 = 0.02 s of game time.
  engine.time().setTimeScale(0.08);  // one physics step a frame
  runner.frame();
  journal.clear();
  runner.frame();
  EXPECT_THAT(journal, ElementsAre("run", "t1", "t2", "s", "run", "t3", "t4"));
  third->setEnabled(false);
  engine.destroy(plain);
  runner.frame();
  journal.clear();
  runner.frame();
  // One "run" where there were two: with s gone, t1 to t4 stand in a row, and t3 is passed over
  // without splitting them.
  EXPECT_THAT(journal, ElementsAre("run", "t1", "t2", "t4"));
  third->setEnabled(true);
  add.operator()<Together>(engine, "t5");
  runner.frame();
  journal.clear();
  runner.frame();
  // t3 had kept its place while disabled and comes back between t2 and t4, and t5 extends the same
  // run instead of opening a second one.
  EXPECT_THAT(journal, ElementsAre("run", "t1", "t2", "t3", "t4", "t5"));
}

// Makes a new top-level object when it is destroyed.
struct Replacer : rk::Behaviour {
  RK_COMPONENT(Replacer)
 public:
  // Adds to the list of top objects while the engine is in the middle of removing others from it.
  void onDestroy() override { engine().createObject("replacement"); }
};
RK_DESCRIBE(Replacer, t) {}

TEST_F(LifecycleTest, DestroyingManyTopObjectsInOneFrameKeepsTheOthersInTheirOrder) {
  std::vector<rk::Ref<rk::SceneObject>> tops;
  startScene([&](rk::Engine& e) {
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) tops.push_back(e.createObject(name));
    tops[3]->addComponent<Replacer>();
  });
  runner.frame();
  // Neither in list order nor all adjacent, so the removal cannot depend on the order of the
  // requests. Taking out d, b and e must leave a, c and f as they stood, with the new object
  // behind them.
  for (int i : {3, 1, 4}) engine.destroy(tops[static_cast<std::size_t>(i)]);
  runner.frame();
  std::vector<std::string> names;
  for (const auto& r : engine.roots()) names.push_back(r->name());
  EXPECT_THAT(names, ElementsAre("a", "c", "f", "replacement"));
  EXPECT_FALSE(tops[1] || tops[3] || tops[4]);
  EXPECT_TRUE(engine.findByPath("f"));
}

}  // namespace
}  // namespace rktest
