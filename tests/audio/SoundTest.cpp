// The window's sound as OpenAL mixes it, on OpenAL Soft's loopback device (no sound card needed):
// what the game sets (the global volume, a clip played, the vehicle's speed) read back from the
// mixer's state and from the samples it mixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/session/HeadlessSession.h"
#include "engine/AudioSystem.h"
#include "engine/audio/OpenAlOutput.h"
#include "level/gameplay.h"
#include "platform/Ui.h"
#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

float loudest(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

class SoundTest : public PhysicsTest {
 protected:
  rk::AudioSystem audio{engine};
  std::unique_ptr<rk::audio::OpenAlOutput> mixer;

  void SetUp() override {
    std::string why;
    mixer = rk::audio::OpenAlOutput::openLoopback(engine, why);
    ASSERT_TRUE(mixer) << why;
    audio.setOutput(mixer.get());
  }
  void TearDown() override { audio.setOutput(nullptr); }

  void useShippedClips() {
    for (const char* clip : {"click", "ring", "tune0", "engineHum"})
      engine.audio().clipFiles[clip] = std::string(RK_ASSETS_DIR "/audio/") + clip + ".ogg";
  }
  rk::AudioSource& addSource(const std::string& name, const std::string& clip, rk::Vec3 at = {}) {
    auto& s = place(engine, name, at).addComponent<rk::AudioSource>();
    s.clip = clip;
    return s;
  }
};

TEST_F(SoundTest, GlobalVolumeZeroSilencesTheMixer) {
  rk::Ref<rk::AudioSource> music;
  startScene([&](rk::Engine&) {
    music = &addSource("music", "tune0");
    music->loop = music->playOnAwake = true;
  });
  useShippedClips();
  seconds(0.1);
  ASSERT_TRUE(mixer->voice(music.get()).value_or(rk::audio::SourceState{}).playing);
  EXPECT_FLOAT_EQ(mixer->listenerGain(), 1);
  EXPECT_GT(loudest(mixer->render(4410)), 0.01f);

  engine.audio().globalVolume = 0;  // the pause, or "sound" switched off
  music->playOneShot("click");
  seconds(0.04);
  EXPECT_FLOAT_EQ(mixer->listenerGain(), 0);
  EXPECT_TRUE(mixer->voice(music.get())->playing);  // the music plays on, unheard
  EXPECT_EQ(mixer->oneShots().size(), 1u);
  EXPECT_EQ(loudest(mixer->render(4410)), 0.f);

  engine.audio().globalVolume = 1;
  seconds(0.04);
  EXPECT_GT(loudest(mixer->render(4410)), 0.01f);
}

TEST_F(SoundTest, AClipTheGameStartsBecomesAPlayingSourceAndStopsWithIt) {
  rk::Ref<rk::AudioSource> ring, pump;
  startScene([&](rk::Engine&) {
    ring = &addSource("phone", "ring");
    ring->loop = true;
    ring->volume = 0.5f;
    pump = &addSource("pump", "ring", {10, 0, -4});
    pump->positional = true;
  });
  useShippedClips();
  seconds(0.1);
  EXPECT_FALSE(mixer->voice(ring.get()));  // not asked for yet

  ring->play();
  pump->play();
  seconds(0.04);
  const auto heard = mixer->voice(ring.get());
  ASSERT_TRUE(heard);
  EXPECT_TRUE(heard->playing);
  EXPECT_FLOAT_EQ(heard->gain, 0.5f);
  EXPECT_TRUE(heard->relative);  // heard as if at the listener
  const auto placed = mixer->voice(pump.get());
  ASSERT_TRUE(placed);
  EXPECT_FALSE(placed->relative);  // heard from its place in the world
  EXPECT_NEAR(placed->position.x, 10, 1e-4);
  EXPECT_NEAR(placed->position.z, -4, 1e-4);

  ring->stop();
  seconds(0.04);
  EXPECT_FALSE(mixer->voice(ring.get()));
  pump->object().setActive(false);  // a hidden object is not heard
  seconds(0.04);
  EXPECT_FALSE(mixer->voice(pump.get()));
}

TEST_F(SoundTest, TheEngineLoopsPitchRisesWithTheSpeed) {
  rk::Ref<rk::VehicleController> rickshaw;
  startScene([&](rk::Engine& e) {
    addGround(e);
    rickshaw = &addRickshaw(e, {0, 0.6f, 0});
  });
  useShippedClips();
  seconds(1);  // settled on its wheels
  const auto idle = mixer->voice(rickshaw.get());
  ASSERT_TRUE(idle);
  EXPECT_TRUE(idle->playing);
  EXPECT_NEAR(idle->pitch, rk::engineLoopPitch(0, rickshaw->maxSpeed), 0.02f);

  rickshaw->controls.throttle = 1;
  seconds(1.5);
  const float slower = mixer->voice(rickshaw.get())->pitch;
  seconds(1.5);
  const float faster = mixer->voice(rickshaw.get())->pitch;
  EXPECT_GT(rickshaw->speed(), 10);
  EXPECT_GT(slower, idle->pitch + 0.05f);
  EXPECT_GT(faster, slower + 0.05f);
  EXPECT_NEAR(faster, rk::engineLoopPitch(rickshaw->speed(), rickshaw->maxSpeed), 0.01f);

  rickshaw->engineSound = false;  // the driver has got out
  seconds(0.04);
  EXPECT_FALSE(mixer->voice(rickshaw.get()));
}

// The shipped city as the window plays it: the scene's sources and the catalog's clips, mixed
// on OpenAL Soft's loopback device.
class SoundInTheCityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(session.boot(RK_ASSETS_DIR "/scenes/city.json",
                             rickshaw::session::VideoOutcome::finish, errors))
        << errors.front();
    std::string why;
    mixer = rk::audio::OpenAlOutput::openLoopback(session.engine(), why);
    ASSERT_TRUE(mixer) << why;
    session.audio().setOutput(mixer.get());
    ASSERT_TRUE(session.loadScene(why)) << why;
  }
  void TearDown() override { session.audio().setOutput(nullptr); }

  rk::MemoryStore store;
  rickshaw::session::HeadlessSession session{store, "sound", 0.02, 1};
  std::unique_ptr<rk::audio::OpenAlOutput> mixer;
  rk::Engine& engine = session.engine();
};

TEST_F(SoundInTheCityTest, TheMusicPlaysFromTheStartAndTheIntroPhoneRingsUntilAnswered) {
  const auto music = engine.findByPath("music")->getComponent<rk::AudioSource>();
  const auto ring = engine.findByPath("introDriver")->getComponent<rk::AudioSource>();
  for (int i = 0; i < 25; ++i) session.frame();
  const auto tune = mixer->voice(music.get());
  ASSERT_TRUE(tune);
  EXPECT_TRUE(tune->playing);
  EXPECT_FALSE(mixer->voice(ring.get()));          // the phone has not rung yet
  EXPECT_GT(loudest(mixer->render(4410)), 0.01f);  // the clip was read and decoded

  while (engine.time().gameTime() < 8) session.frame();
  const auto ringing = mixer->voice(ring.get());
  ASSERT_TRUE(ringing);
  EXPECT_TRUE(ringing->playing);
  EXPECT_TRUE(mixer->voice(music.get())->playing);
  EXPECT_FALSE(engine.log().contains("sound:"));  // no clip missing
}

TEST_F(SoundInTheCityTest, TheHornButtonIsHeardUntilTheResume) {
  auto shown = [&](const char* path) {
    auto o = engine.findByPath(path);
    return o && o->activeInHierarchy();
  };
  auto press = [&](const char* path) { return rk::tap(*engine.findByPath(path)); };
  session.frame();
  rickshaw::gameplay::instace->skip();
  for (int i = 0; i < 1000 && !shown("Canvas/gamePlayPanel/hornBtn"); ++i) session.frame();
  ASSERT_TRUE(shown("Canvas/gamePlayPanel/hornBtn"));
  const auto horn = engine.findByPath("horn")->getComponent<rk::AudioSource>();
  EXPECT_FALSE(mixer->voice(horn.get()));

  ASSERT_TRUE(press("Canvas/gamePlayPanel/hornBtn"));
  session.frame();
  const auto heard = mixer->voice(horn.get());
  ASSERT_TRUE(heard);
  EXPECT_TRUE(heard->playing);
  EXPECT_TRUE(heard->relative);  // the driver's own horn, as if at the listener
  EXPECT_GT(loudest(mixer->render(4410)), 0.01f);

  ASSERT_TRUE(press("Canvas/gamePlayPanel/pauseBtn"));
  session.frame();
  EXPECT_FLOAT_EQ(mixer->listenerGain(), 0);
  ASSERT_TRUE(press("Canvas/pausePanel/resumeBtn"));
  session.frame();
  EXPECT_FALSE(mixer->voice(horn.get()));
  EXPECT_FLOAT_EQ(mixer->listenerGain(), 1);
}

}  // namespace
}  // namespace rktest
