// Text effects and timed visibility, and the two scene helpers.
#include "level/destroyGameObj.h"
#include "level/lookAtObj.h"
#include "menu/hideAfterTime.h"
#include "menu/lodingText.h"
#include "menu/showAfterTime.h"
#include "menu/textAnim.h"
#include "menu/typeWriter.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

// One label object carries both the typewriter and the text it writes to, so hiding the label also
// stops the component that types.
class TypeWriterTest : public EngineTest {
 protected:
  rk::Ref<rickshaw::typeWriter> writer;
  void SetUp() override {
    startScene([&](rk::Engine& e) {
      auto& o = e.createObject("label");
      writer = o.addComponent<rickshaw::typeWriter>();
      writer->myText = o.addComponent<rk::Text>();
    });
    runner.frame();  // an empty text types nothing
  }
  // Returns a reference to the live text, so each call shows what has been typed so far.
  const std::string& label() { return writer->myText->text; }
};

// Frames are 0.25 s; the run starts in the frame after `str` is handed over.
TEST_F(TypeWriterTest, TypesOneCharacterPerPauseAndEndsAfterTheLastPause) {
  writer->str = "abc";
  // Each pair is the seconds since the first letter and the label expected then. A letter comes
  // every 0.5 s, which is two frames, so every second entry repeats the one before it.
  const std::vector<std::pair<double, const char*>> timeline = {
      {0, "a"}, {0.25, "a"}, {0.5, "ab"}, {0.75, "ab"}, {1.0, "abc"}, {1.25, "abc"}};
  runner.frame();
  // Taken after the frame that typed "a", so time 0 is the first letter and not the moment `str`
  // was set.
  const double start = engine.time().gameTime();
  for (const auto& [at, shown] : timeline) {
    while (engine.time().gameTime() < start + at - 1e-9) runner.frame();
    EXPECT_EQ(label(), shown) << "at " << at << " s";
    // The routine outlives the last letter: "abc" is complete at 1.0 s, but the pause after "c"
    // keeps it running until 1.5 s.
    EXPECT_EQ(engine.runningRoutines(), 1u) << "at " << at << " s";
  }
  runner.frame();  // 1.5 s
  EXPECT_EQ(engine.runningRoutines(), 0u);
  EXPECT_EQ(writer->str, "abc");
}

TEST_F(TypeWriterTest, EmptyingTheLabelTypesTheTextAgainFromTheStart) {
  writer->str = "hi";
  // Long enough for the run to end as well: two letters with their pauses take 1 s. The clearing
  // below therefore meets a finished run, not one under way.
  runner.runFor(2);
  ASSERT_EQ(label(), "hi");
  writer->myText->text.clear();
  runner.frame();
  EXPECT_EQ(label(), "h");
  runner.runFor(0.5);
  EXPECT_EQ(label(), "hi");
}

// A run cut short (the label hidden mid-word, or emptied mid-word) keeps the whole text to type:
// the next run types all of it.
TEST_F(TypeWriterTest, ARunCutShortStillTypesTheWholeTextNextTime) {
  writer->str = "hello";
  runner.frame();
  // The first frame typed "h" and 0.5 s more adds "e", which leaves the run in the middle of the
  // word.
  runner.runFor(0.5);
  ASSERT_EQ(label(), "he");
  writer->object().setActive(false);
  // A frame passes while the label is hidden, so the cut happens in the engine's own course before
  // the label returns.
  runner.frame();
  writer->object().setActive(true);
  EXPECT_EQ(writer->str, "hello");
  // The label still holds the partial word, and an empty label is what starts the text over.
  writer->myText->text.clear();
  // Five letters at 0.5 s each, with the last pause, need 2.5 s, so 3 s covers a whole new run.
  runner.runFor(3);
  EXPECT_EQ(label(), "hello");

  writer->myText->text.clear();
  runner.frame();
  runner.runFor(0.5);
  ASSERT_EQ(label(), "he");
  writer->myText->text.clear();  // emptied mid-run
  runner.runFor(3);
  EXPECT_EQ(label(), "hello");
  EXPECT_EQ(writer->str, "hello");
}

class EffectsTest : public EngineTest {};

TEST_F(EffectsTest, TextAnimAddsADotEachFrameAndStartsOverFromAnyOtherText) {
  rk::Ref<rk::Text> text;
  startScene([&](rk::Engine& e) {
    auto& o = e.createObject("label");
    text = o.addComponent<rk::Text>();
    o.addComponent<rickshaw::textAnim>().txt = text;
  });
  const std::vector<std::pair<const char*, const char*>> steps = {
      {"Fare: $40", "Passengers are waiting"},
      {"", "Passengers are waiting"},
      {"Passengers are waiting", "Passengers are waiting."},
      {"Passengers are waiting.", "Passengers are waiting.."},
      {"Passengers are waiting..", "Passengers are waiting..."},
      {"Passengers are waiting...", "Passengers are waiting"},
      {"Passengers are waiting....", "Passengers are waiting"}};
  // Lets the component start before the table is played; each step then sets the text by hand and
  // looks one frame later. Three dots are the most it shows: three or four both lead back to the
  // bare sentence.
  runner.frame();
  for (const auto& [before, after] : steps) {
    text->text = before;
    runner.frame();
    EXPECT_EQ(text->text, after) << "from \"" << before << "\"";
  }
}

TEST_F(EffectsTest, LoadingStopsBetween98And100AndCountsAgainWhenShownAgain) {
  rk::Ref<rk::Text> text;
  startScene([&](rk::Engine& e) {
    auto& o = e.createObject("loading");
    text = o.addComponent<rk::Text>();
    o.addComponent<rickshaw::lodingText>().txt = text;
  });
  // Far longer than the count needs. Three end values are accepted, so the test does not depend on
  // the exact step that reaches the top.
  runner.runFor(60);
  EXPECT_TRUE(text->text == "98%" || text->text == "99%" || text->text == "100%") << text->text;
  // Hidden and shown with no frame between, so being shown again is enough to restart the count; a
  // continued count would read 98% or more.
  text->object().setActive(false);
  text->object().setActive(true);
  runner.frame();
  EXPECT_TRUE(text->text == "1%" || text->text == "2%" || text->text == "3%") << text->text;
}

TEST_F(EffectsTest, ShowAfterTimeHidesItsObjectAfterTheDelayEvenIfShownMeanwhile) {
  rk::Ref<rk::SceneObject> obj;
  startScene([&](rk::Engine& e) {
    obj = e.createObject("hint");
    obj->setActive(false);
    // The timer sits on an object of its own because the hint starts hidden, and hiding or showing
    // the hint must not touch the countdown.
    auto& timer = e.createObject("timer").addComponent<rickshaw::showAfterTime>();
    timer.time = 3;
    timer.obj = obj;
  });
  runner.runFor(1);
  obj->setActive(true);
  runner.runFor(2);  // 2.75 s after it started, in the first frame (0.25 s)
  EXPECT_TRUE(obj->activeSelf());
  runner.frame();
  EXPECT_FALSE(obj->activeSelf());
}

TEST_F(EffectsTest, HideAfterTimeShowsTheOtherObjectAfterItsDelayAndHidesItselfOnRequest) {
  rk::Ref<rk::SceneObject> self;
  rk::Ref<rk::SceneObject> other;
  rk::Ref<rickshaw::hideAfterTime> timer;
  startScene([&](rk::Engine& e) {
    other = e.createObject("other");
    other->setActive(false);
    self = e.createObject("self");
    timer = self->addComponent<rickshaw::hideAfterTime>();
    timer->otherTime = 1.5;
    timer->OtherObj = other;
  });
  // One 0.25 s frame short of the 1.5 s delay; the next frame reaches it.
  runner.runFor(1.25);
  EXPECT_FALSE(other->activeSelf());
  runner.frame();
  EXPECT_TRUE(other->activeSelf());
  // The request takes effect in the next frame, so the object still counts as active right after
  // the call.
  timer->hideTime();
  EXPECT_TRUE(self->activeSelf());
  runner.frame();
  EXPECT_FALSE(self->activeSelf());
}

// ---- scene helpers

TEST_F(EffectsTest, LookAtFollowsItsTargetWhileEnabledAndKeepsItsLastTurnWhenDisabled) {
  rk::Ref<rk::SceneObject> target;
  rk::Ref<rickshaw::lookAtObj> look;
  startScene([&](rk::Engine& e) {
    target = e.createObject("target");
    // The target lies along +x from the camera at the origin, so facing it gives a forward vector
    // of (1, 0, 0). Moving it to -z later must give (0, 0, -1).
    target->transform().setPosition({10, 0, 0});
    look = e.createObject("camera").addComponent<rickshaw::lookAtObj>();
    look->target = target;
  });
  auto facing = [&] { return look->transform().forward(); };
  runner.frame();
  EXPECT_NEAR(facing().x, 1, 1e-5);
  target->transform().setPosition({0, 0, -10});
  runner.frame();
  EXPECT_NEAR(facing().z, -1, 1e-5);
  look->setEnabled(false);
  target->transform().setPosition({10, 0, 0});
  runner.frame();
  EXPECT_NEAR(facing().z, -1, 1e-5);
  look->setEnabled(true);
  look->target.reset();  // a target handed over later: nothing to face yet
  runner.frame();
  EXPECT_NEAR(facing().z, -1, 1e-5);
}

TEST_F(EffectsTest, DestroyThisRemovesTheObjectWithItsChildren) {
  rk::Ref<rk::SceneObject> point;
  rk::Ref<rk::SceneObject> marker;
  startScene([&](rk::Engine& e) {
    point = e.createObject("pickUpPoint");
    marker = e.createObject("marker", point.get());
    point->addComponent<rickshaw::destroyGameObj>();
  });
  point->getComponent<rickshaw::destroyGameObj>()->destroyThis();
  // The removal is complete after this frame, and both references then read as empty, the child's
  // included.
  runner.frame();
  EXPECT_FALSE(point);
  EXPECT_FALSE(marker);
}

}  // namespace
}  // namespace rktest
