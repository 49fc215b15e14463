// One-shot sounds and animation fades queue up: every one asked for in a frame is heard or
// blended, not only the last.
#include <gmock/gmock.h>

#include "engine/AudioSystem.h"
#include "platform/Animation.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays the clips it is given in its next frame hook.
class Jukebox : public rk::Behaviour {
  RK_COMPONENT(Jukebox)
 public:
  std::vector<std::string> next;
  // The list is cleared once played, so a clip put in "next" is asked for in one frame only.
  void onFrame() override {
    auto source = object().getComponent<rk::AudioSource>();
    for (const auto& clip : next) source->playOneShot(clip);
    next.clear();
  }
};
RK_DESCRIBE(Jukebox, t) {}

// Notes the object's name with the clip, as in "radio:click", so a test also sees which source a
// cue came from.
struct Recorder final : rk::AudioOutput {
  std::vector<std::string> played;
  void play(const rk::SoundCue& cue) override {
    played.push_back(cue.source->object().name() + ":" + cue.sound.clip);
  }
};

std::vector<std::string> clipsOf(const std::vector<rk::SoundCue>& cues) {
  std::vector<std::string> out;
  for (const auto& c : cues) out.push_back(c.sound.clip);
  return out;
}

class SoundQueueTest : public EngineTest {
 protected:
  rk::AudioSystem audio{engine};
  Recorder output;
  rk::Ref<Jukebox> box;

  void SetUp() override {
    audio.setOutput(&output);
    startScene([&](rk::Engine& e) {
      auto& o = e.createObject("radio");
      // A volume other than full lets a test see that a one-shot carries the volume of its source.
      o.addComponent<rk::AudioSource>().volume = 0.5f;
      box = o.addComponent<Jukebox>();
    });
  }
};

TEST_F(SoundQueueTest, TwoOneShotsInOneFrameBothReachTheAudioQueue) {
  box->next = {"click", "coin"};
  runner.frame();
  EXPECT_THAT(clipsOf(audio.lastFrame()), ElementsAre("click", "coin"));
  EXPECT_FLOAT_EQ(audio.lastFrame()[1].sound.volume, 0.5f);
  EXPECT_THAT(output.played, ElementsAre("radio:click", "radio:coin"));
  // Nothing new is asked for in this frame, so a cue left over from the last one would show up
  // here.
  runner.frame();
  EXPECT_THAT(audio.lastFrame(), IsEmpty()) << "each is heard once";
}

TEST_F(SoundQueueTest, WithoutAnAudioSystemTheQueueKeepsOnlyTheNewest) {
  rk::AudioSource& source = *box->object().getComponent<rk::AudioSource>();
  // With the system gone, nothing collects the one-shots between the calls below, and they pile up
  // in the source until the test takes them.
  audio.setOutput(nullptr);
  engine.removeSystem(audio);
  // Asks for three more than fit: "tick0" to "tick66" are 67 clips for 64 places. The oldest three
  // are dropped, so the queue starts at "tick3".
  for (std::size_t i = 0; i < rk::AudioSource::kMaxQueued + 3; ++i)
    source.playOneShot("tick" + std::to_string(i));
  const auto queued = source.takeOneShots();
  ASSERT_EQ(queued.size(), rk::AudioSource::kMaxQueued);
  EXPECT_EQ(queued.front().clip, "tick3");
  // The name of the last one-shot is kept apart from the queue and is still there after the queue
  // was taken.
  EXPECT_EQ(source.lastOneShot(), "tick66");
}

TEST_F(SoundQueueTest, TwoFadesInOneFrameAreBothQueuedForTheRenderer) {
  // No frame runs in this test, so the fades stay queued until takeFades() is called.
  auto& clips = box->object().addComponent<rk::ClipAnimation>();
  clips.crossFade("walk", 0.2f);
  // Changes the current clip at once, yet adds to the queue behind "walk" instead of replacing it.
  clips.play("stand");
  EXPECT_EQ(clips.current(), "stand");
  const auto fades = clips.takeFades();
  ASSERT_EQ(fades.size(), 2u);
  EXPECT_EQ(fades[0].clip, "walk");
  EXPECT_FLOAT_EQ(fades[0].seconds, 0.2f);
  EXPECT_EQ(fades[1].clip, "stand");
  // Taking the fades empties the queue, so each is handed over once.
  EXPECT_TRUE(clips.takeFades().empty());
}

}  // namespace
}  // namespace rktest
