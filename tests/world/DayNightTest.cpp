// The day-night cycle: the clock's fold and wrap, the lighting phases with their strict bounds,
// rain and the headlight over whole passes, and the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "state/storedKeys.h"
#include "world/DayNightController.h"

namespace rktest {
namespace {

using rickshaw::DayNightController;

// None of the fog colours set below, nor a blend of two of them, has red, green and blue all above
// zero, so fog still equal to this value means the lighting has not written it.
const rk::Color kUntouched{0.123f, 0.456f, 0.789f, 1};

// One scene with the cycle, its sun, rain and two rickshaws' headlights; the store picks the
// second rickshaw. Frames are 0.25 s (0.00025 of slider each).
struct DayNight {
  // Declaration order matters: the engine keeps a pointer to the store and the runner works on the
  // engine, so each is built after, and destroyed before, what it depends on.
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  rk::HeadlessRunner runner{engine, 0.25};
  rk::Ref<DayNightController> cycle;
  rk::Ref<rk::SceneObject> rain, headlight;
  rk::Ref<rk::Light> sun;
  // Two separate materials, so a test can tell the writes apart: the tint is read from this one
  // and the blend from the sky.
  std::shared_ptr<rk::Material> tinted = std::make_shared<rk::Material>();
  std::shared_ptr<rk::Material> sky = std::make_shared<rk::Material>();

  DayNight(float slider, float slider2, float tod) {
    store.setInt(rickshaw::key::currentPlayer, 1);
    engine.renderSettings().skybox = sky;
    engine.renderSettings().fogColor = kUntouched;
    // The builder stays registered with the engine after the constructor returns, so the three
    // parameters are captured by copy. The members are reached through this object, which
    // therefore must stay where it is.
    engine.scenes().add("driving", [&, slider, slider2, tod](rk::Engine& e) {
      sun = e.createObject("sun").addComponent<rk::Light>();
      rain = rk::Ref(&e.createObject("rain"));
      auto& c = e.createObject("cycle").addComponent<DayNightController>();
      c.sun = sun;
      c.slider = slider;
      c.slider2 = slider2;
      c.Tod = tod;
      c.SunNight = {0, 0, 0.2f, 1};
      c.SunDay = {1, 1, 0.9f, 1};
      // Each fog colour uses at most one channel, so a blend shows its two ends: halfway from dusk
      // to morning reads red 0.5 and green 0.5.
      c.NightFogColor = {0, 0, 0, 1};
      c.DuskFogColor = {1, 0, 0, 1};
      c.MorningFogColor = {0, 1, 0, 1};
      c.MiddayFogColor = {0, 0, 1, 1};
      c.NightTint = {0, 0, 0, 1};
      c.DuskTint = {1, 1, 0, 1};
      c.MorningTint = {0, 1, 1, 1};
      c.MiddayTint = {1, 1, 1, 1};
      c.SkyBoxMaterial1 = tinted;
      for (int i = 0; i < 2; ++i) {
        auto& h = e.createObject("headlight" + std::to_string(i));
        h.addComponent<rk::Light>().intensity = 0;
        // Both headlights start dark and inactive, so a later switch-on or a rise in intensity can
        // only come from the cycle.
        h.setActive(false);
        c.rickshawLights.push_back(rk::Ref(&h));
      }
      headlight = c.rickshawLights[1];
      c.rain = rain;
      cycle = rk::Ref(&c);
    });
    // An ASSERT cannot be used here, since it returns from the function and a constructor does not
    // allow that.
    EXPECT_TRUE(engine.start("driving"));
  }
  // Frames still run at time scale 0, so the cycle keeps folding and lighting from a clock that no
  // longer moves.
  void pause() { engine.time().setTimeScale(0); }
  bool lit() { return engine.renderSettings().fogColor != kUntouched; }
  // Returns -1 while the blend has never been written. The count comes first because indexing the
  // map would insert a 0, which is also a real night value.
  float blend() { return sky->floats.count("_Blend") ? sky->floats["_Blend"] : -1; }
  float intensity() { return headlight->getComponent<rk::Light>()->intensity; }
};

TEST(DayNightTest, TheClockFoldsAtThePeakSoTheLandmarksGiveTheirTimeOfDay) {
  struct Case {
    float slider;
    float tod;
  };
  const std::vector<Case> cases = {{0, 0},     {1.0f / 6, 4},    {0.25f, 6},  {1.0f / 3, 8},
                                   {0.5f, 12}, {0.5999f, 14.4f}, {0.7f, 12},  {13.0f / 15, 8},
                                   {0.95f, 6}, {31.0f / 30, 4},  {1.1999f, 0}};
  // One scene serves all the cases, with only the slider moved. Past 0.6 the position folds to 1.2
  // minus the slider: 0.7 gives 0.5, and 0.5 * 24 is 12 hours. The tolerance covers the clock's
  // own advance, 0.006 hours a frame.
  DayNight w(0, 0, 0);
  for (const Case& c : cases) {
    w.cycle->slider = c.slider;
    w.runner.frame();  // the redraw folds the new position
    w.runner.frame();  // and the next one turns it into hours
    EXPECT_NEAR(w.cycle->Tod, c.tod, 0.02) << "slider " << c.slider;
  }
}

TEST(DayNightTest, AtExactlyThePeakTheFoldedPositionKeepsItsValue) {
  // Folding 0.6 from either side would give 0.6, so a second position of 0.3 that survives the
  // frame shows that neither branch wrote it.
  DayNight w(0.6f, 0.3f, 7.2f);
  w.pause();  // no advance: the clock stands exactly at 0.6
  w.runner.frame();
  EXPECT_EQ(w.cycle->slider, 0.6f);
  EXPECT_EQ(w.cycle->slider2, 0.3f);
  w.cycle->slider = 0.59f;
  w.runner.frame();
  EXPECT_EQ(w.cycle->slider2, 0.59f);
}

TEST(DayNightTest, TheWrapSendsTheSunBackToItsNightColourAndLeavesItsIntensityNegative) {
  // One frame adds 0.00025, taking 1.1999 past the end at 1.2, so the wrap falls in the very first
  // frame.
  DayNight w(1.1999f, 0, 0);
  w.runner.frame();
  EXPECT_EQ(w.cycle->slider, 0);
  EXPECT_EQ(w.sun->color, (rk::Color{1, 1, 0.9f, 1})) << "the day colour holds until the wrap";
  EXPECT_NEAR(w.sun->intensity, -0.4, 0.01);
  w.runner.frame();
  EXPECT_NEAR(w.sun->color.r, 0, 0.01);
  EXPECT_NEAR(w.sun->color.b, 0.2, 0.01);
}

// The bounds are strict: at exactly 4, 6 and 8, and from 12 on, the lighting is left alone.
TEST(DayNightTest, LightingChangesOnlyInsideItsPhases) {
  struct Case {
    float tod;
    bool lit;
  };
  const std::vector<Case> cases = {{3.9f, true}, {4, false},    {5, true},  {6, false},
                                   {7, true},    {8, false},    {10, true}, {12, false},
                                   {13, false},  {14.4f, false}};
  for (const Case& c : cases) {
    const float s = c.tod / 24;
    // The bounds are tested at exact values, so a rounding error in the division could push 4 or 6
    // to the wrong side and make the case meaningless.
    ASSERT_EQ(s * 24, c.tod) << "the time of day must come back exactly from " << s;
    DayNight w(s, s, c.tod);
    w.pause();
    w.runner.frames(3);
    EXPECT_EQ(w.lit(), c.lit) << "Tod " << c.tod;
    EXPECT_EQ(w.blend() != -1, c.lit) << "Tod " << c.tod;
    // Of the lit cases only 3.9 and 5 come before 6. At exactly 4 the headlight stays off too,
    // because no phase runs to switch it on.
    EXPECT_EQ(w.headlight->activeSelf(), c.tod < 6 && c.lit) << "Tod " << c.tod;
  }
}

TEST(DayNightTest, TheBlendsFollowTheTimeOfDay) {
  struct Case {
    float tod, blend, fogRed, fogGreen, tintBlue;
  };
  const std::vector<Case> cases = {{2, 0, 0, 0, 0},
                                   {5, 0.5f, 0.5f, 0, 0},
                                   {7, 0.5f, 0.5f, 0.5f, 0.5f},
                                   {9, 1, 0, 0.5f, 1},
                                   {11, 1, 0, 0, 1}};
  for (const Case& c : cases) {
    // Slider and time of day start in agreement and the clock is paused, so a single frame is
    // enough to light the scene for exactly this hour.
    DayNight w(c.tod / 24, c.tod / 24, c.tod);
    w.pause();
    w.runner.frame();
    EXPECT_NEAR(w.blend(), c.blend, 1e-4) << "Tod " << c.tod;
    EXPECT_NEAR(w.engine.renderSettings().fogColor.r, c.fogRed, 1e-4) << "Tod " << c.tod;
    EXPECT_NEAR(w.engine.renderSettings().fogColor.g, c.fogGreen, 1e-4) << "Tod " << c.tod;
    EXPECT_NEAR(w.tinted->colors["_Tint"].b, c.tintBlue, 1e-4) << "Tod " << c.tod;
  }
}

// A whole cycle from midnight and on past the wrap, at the clock's own pace: every switch of
// rain and headlight, with the time of day it happened at.
TEST(DayNightTest, RainAndHeadlightSwitchOncePerPassOverAWholeCycle) {
  DayNight w(0, 0, 0);
  w.rain->setActive(true);
  struct Switch {
    std::string what;
    float tod;
    bool rising;
  };
  std::vector<Switch> seen;
  bool rain = true, light = false;
  float lastSlider = 0;
  bool wrapped = false;
  // Runs on to 0.4 of the second pass, 9.6 hours, which is past the last expected switch at 8.
  while (!wrapped || w.cycle->slider < 0.4f) {
    w.runner.frame();
    if (w.cycle->slider < lastSlider) wrapped = true;
    lastSlider = w.cycle->slider;
    // The same hour occurs twice in a pass, 6 being both slider 0.25 and 0.95, so the half of the
    // pass is recorded as well.
    const bool rising = w.cycle->slider < 0.6f;
    if (w.rain->activeSelf() != rain) {
      rain = w.rain->activeSelf();
      seen.push_back({rain ? "rain" : "dry", w.cycle->Tod, rising});
    }
    if (w.headlight->activeSelf() != light) {
      light = w.headlight->activeSelf();
      seen.push_back({light ? "light on" : "light off", w.cycle->Tod, rising});
    }
  }
  // The second pass has no switches at 0: the rain already stopped at 4 on the way down, and the
  // light that came on at 6 stays on through the wrap.
  const std::vector<Switch> expected = {
      {"dry", 0, true},       {"light on", 0, true},
      {"rain", 6, true},      {"light off", 6.12f, true},  // 5 s after the rain: 0.005 of slider
      {"dry", 8, true},       {"rain", 6, false},
      {"light on", 6, false}, {"dry", 4, false},
      {"rain", 6, true},      {"light off", 6.12f, true},
      {"dry", 8, true}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].what, expected[i].what) << "switch " << i;
    EXPECT_NEAR(seen[i].tod, expected[i].tod, 0.03) << "switch " << i << " " << seen[i].what;
    EXPECT_EQ(seen[i].rising, expected[i].rising) << "switch " << i << " " << seen[i].what;
  }
}

TEST(DayNightTest, TheHeadlightFadesInAtNightAndOutInTheMorning) {
  DayNight w(0, 0, 0);
  w.runner.runFor(20);
  EXPECT_GT(w.intensity(), 9.9f);
  EXPECT_LE(w.intensity(), 10.0f);
  // Just past 6 hours (0.251 * 24 is 6.024), where the fade-out begins. Two frames let the new
  // position reach the lighting before the starting intensity is read.
  w.cycle->slider = 0.251f;
  w.runner.frames(2);
  const float before = w.intensity();
  w.runner.runFor(3);
  // Each 0.25 s frame takes off a twelfth of the intensity, and 3 s is 12 frames, leaving about
  // 35%. The span stays under the 5 s after which the light is switched off altogether.
  EXPECT_NEAR(w.intensity(), before * std::pow(1 - 0.25f / 3, 12), 0.05);
}

TEST(DayNightTest, PausedTheClockFadesAndAPendingLightsOffStandStill) {
  DayNight w(0.2499f, 0.2499f, 5.99f);
  w.runner.runFor(1);  // the night set-up, then past 6: lightsOff due in 5 s
  ASSERT_TRUE(w.headlight->activeSelf());
  ASSERT_TRUE(w.cycle->isInvoking("lightsOff"));
  w.pause();
  w.runner.frames(2);  // the lighting works from the time of day of the redraw before
  const float slider = w.cycle->slider, light = w.intensity();
  const rk::Color fog = w.engine.renderSettings().fogColor;
  // Far longer than the 5 s delay, so a timer running on real time would have fired by now.
  w.runner.runFor(30);
  EXPECT_EQ(w.cycle->slider, slider);
  EXPECT_EQ(w.intensity(), light);
  EXPECT_EQ(w.engine.renderSettings().fogColor, fog);
  EXPECT_TRUE(w.headlight->activeSelf()) << "the pending lightsOff waits for game time";
  w.engine.time().setTimeScale(1);
  // The delay began before the pause, so 5 s more of game time is enough to complete it.
  w.runner.runFor(5);
  EXPECT_FALSE(w.headlight->activeSelf());
}

}  // namespace
}  // namespace rktest
