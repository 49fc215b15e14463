// Animator states that move the interface: from where to where over how long, in game or real
// time, restarted when shown, looping, and what a state that cannot find its object says.
#include <gtest/gtest.h>

#include "platform/Animation.h"
#include "platform/Ui.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using rk::AnimationState;
using rk::AnimationTrack;
using Property = AnimationTrack::Property;

// Checks how an Animator drives a panel's position and a fade image's alpha, frame by frame. This
// helper builds one movement, where an empty start means wherever the object is now; SetUp gathers
// such tracks into named states, and a test plays a state, steps frames and compares exact values.
// Position values are offsets from the panel's place in the scene, and a single-valued property
// such as alpha sits in the first component of the vector. The animator holds the same set as the
// fixture, so tests can change or add states after the scene is built.
AnimationTrack track(Property p, std::optional<rk::Vec4> from, rk::Vec4 to, std::string path = {}) {
  AnimationTrack t;
  t.path = std::move(path);
  t.property = p;
  t.from = from;
  t.to = to;
  return t;
}

// A panel resting at (10, 20) with a fade image on it; frames of 0.25 s.
class AnimatorTest : public EngineTest {
 protected:
  rk::Ref<rk::SceneObject> panel, fade;
  rk::Ref<rk::Animator> animator;
  std::shared_ptr<rk::AnimationSet> set = std::make_shared<rk::AnimationSet>();

  void SetUp() override {
    AnimationState slide;
    slide.seconds = 1;
    // Added to the panel's rest at (10, 20), the start {0, 100} puts it at (10, 120) and the end
    // {0, 0} brings it back to rest.
    slide.tracks = {track(Property::Position, rk::Vec4{0, 100, 0, 0}, {0, 0, 0, 0})};
    (*set)["slideIn"] = slide;
    AnimationState out;
    out.seconds = 1;
    out.tracks = {track(Property::Position, std::nullopt, {0, 100, 0, 0})};
    (*set)["slideOut"] = out;
    AnimationState fadeOut;
    fadeOut.seconds = 0.5f;
    fadeOut.realTime = true;
    // The path is looked up below the animator's object, so this state on the panel changes the
    // alpha of its child.
    fadeOut.tracks = {track(Property::Alpha, rk::Vec4{1, 0, 0, 0}, {0, 0, 0, 0}, "fade")};
    (*set)["fade"] = fadeOut;
    startScene([&](rk::Engine& e) {
      auto& canvas = e.createObject("Canvas");
      canvas.addComponent<rk::Canvas>();
      panel = e.createObject("panel", &canvas);
      panel->addComponent<rk::UiRect>().position = {10, 20};
      auto& a = panel->addComponent<rk::Animator>();
      // "still" is listed here but has no entry in the set, so it can be played and moves nothing.
      a.states = {"slideIn", "slideOut", "fade", "still"};
      a.motion = set;
      animator = a;
      fade = e.createObject("fade", panel.get());
      fade->addComponent<rk::Image>().color = {0, 0, 0, 1};
    });
    runner.frame();
  }

  rk::Vec2 position() const { return panel->getComponent<rk::UiRect>()->position; }
  float alpha() const { return fade->getComponent<rk::Image>()->color.a; }
};

TEST_F(AnimatorTest, AStateMovesItsObjectFromWhereToWhereOverItsTime) {
  ASSERT_TRUE(animator->play("slideIn"));
  EXPECT_EQ(position(), (rk::Vec2{10, 120})) << "at its start at once";
  runner.frame();
  runner.frame();
  // Two frames of 0.25 s are half of the one second, so the offset has gone from 100 to 50 and y
  // is 20 + 50 = 70.
  EXPECT_EQ(position(), (rk::Vec2{10, 70})) << "half way after half its time";
  EXPECT_TRUE(animator->moving());
  runner.frame();
  runner.frame();
  EXPECT_EQ(position(), (rk::Vec2{10, 20})) << "where the scene put it, relative 0";
  EXPECT_FALSE(animator->moving());
  runner.frame();
  EXPECT_EQ(position(), (rk::Vec2{10, 20})) << "and it stays";
  // Without a start value a state starts from where the object is: half out, then in again.
  animator->play("slideOut");
  runner.frame();
  runner.frame();
  // slideOut runs the other way from the rest position: half of the way from 20 to 120 is 70
  // again.
  EXPECT_EQ(position(), (rk::Vec2{10, 70}));
  animator->play("slideIn");
  EXPECT_EQ(position(), (rk::Vec2{10, 120})) << "a state with a start value jumps there";
  animator->play("still");  // no motion: the panel stays where it was left
  runner.frame();
  EXPECT_EQ(position(), (rk::Vec2{10, 120}));
  EXPECT_EQ(animator->currentState(), "still");
}

TEST_F(AnimatorTest, GameTimeStatesHoldWhileThePauseLastsAndRealTimeOnesRunOn) {
  animator->play("slideIn");
  // A time scale of 0 stops game time while frames go on, so slideIn stays at its start value
  // through two frames.
  engine.time().setTimeScale(0);
  runner.frame();
  runner.frame();
  EXPECT_EQ(position(), (rk::Vec2{10, 120})) << "in game time: paused";
  animator->play("fade");
  runner.frame();
  EXPECT_FLOAT_EQ(alpha(), 0.5f) << "in real time: a quarter second of half a second";
  // Real time ignores the time scale but not the animator's own speed, so 0 holds even this state.
  animator->speed = 0;  // held, as a countdown under a video is
  runner.frame();
  EXPECT_FLOAT_EQ(alpha(), 0.5f);
}

TEST_F(AnimatorTest, HidingAndShowingInOneFrameRestartsTheStatePlayedOnShow) {
  (*set)["fade"].onShow = true;
  fade->getComponent<rk::Image>()->color.a = 1;
  panel->setActive(false);
  // No frame runs between the two calls, so the restart has to come from the showing itself and
  // not from a check made once a frame.
  panel->setActive(true);
  EXPECT_EQ(animator->currentState(), "fade");
  EXPECT_EQ(animator->playCount(), 0) << "the show plays it, not the game";
  EXPECT_FLOAT_EQ(alpha(), 1);
  runner.frame();
  runner.frame();
  EXPECT_FLOAT_EQ(alpha(), 0);
  panel->setActive(false);  // the fade image's own trick: hidden and shown at once
  panel->setActive(true);
  EXPECT_FLOAT_EQ(alpha(), 1) << "from the start again";
  runner.frame();
  EXPECT_FLOAT_EQ(alpha(), 0.5f);
}

TEST_F(AnimatorTest, ALoopingStateGoesBackAndForthOrStartsOver) {
  AnimationState ring;
  ring.seconds = 1;
  ring.loop = AnimationState::Loop::PingPong;
  ring.tracks = {track(Property::Position, rk::Vec4{-4, 0, 0, 0}, {4, 0, 0, 0})};
  (*set)["ring"] = ring;
  animator->states.clear();  // any state
  animator->play("ring");
  std::vector<float> xs;
  // Each sample is taken before its frame runs, so the first one is the state's start; subtracting
  // 10 removes the panel's rest position.
  for (int i = 0; i < 9; ++i, runner.frame()) xs.push_back(position().x - 10);
  // Eight units in four frames make steps of 2. The way back takes another second, so the ninth
  // sample, after 2 seconds, is at -4 again.
  EXPECT_EQ(xs, (std::vector<float>{-4, -2, 0, 2, 4, 2, 0, -2, -4}));
  EXPECT_TRUE(animator->moving());
  (*set)["ring"].loop = AnimationState::Loop::Repeat;
  animator->play("ring");
  xs.clear();
  for (int i = 0; i < 6; ++i, runner.frame()) xs.push_back(position().x - 10);
  // At one full second Repeat has already wrapped to the start, so the end value 4 is not seen and
  // the fifth sample is -4.
  EXPECT_EQ(xs, (std::vector<float>{-4, -2, 0, 2, -4, -2}));
}

TEST_F(AnimatorTest, ATrackWithNothingToMoveIsNamedAndTheOthersPlay) {
  AnimationState both;
  both.seconds = 0.5f;
  both.tracks = {track(Property::FillAmount, rk::Vec4{1, 0, 0, 0}, {0, 0, 0, 0}, "ring"),
                 track(Property::Alpha, rk::Vec4{1, 0, 0, 0}, {0, 0, 0, 0}, "fade")};
  (*set)["countdown"] = both;
  animator->states.clear();
  // Emptied first, so the message found below must come from this play() and not from building the
  // scene.
  engine.log().clear();
  animator->play("countdown");
  EXPECT_TRUE(engine.log().contains(
      "animator on 'Canvas/panel', state \"countdown\": there is no object 'ring' below it"))
      << (engine.log().lines().empty() ? "" : engine.log().lines().back().text);
  runner.frame();
  // The track that found its object has run for 0.25 s of 0.5 s, so the failed one listed before
  // it did not stop the state.
  EXPECT_FLOAT_EQ(alpha(), 0.5f);
}

}  // namespace
}  // namespace rktest
