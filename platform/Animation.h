#pragma once
// Animation as state: which animator state or clip plays, and what an animator state moves on
// the interface (a panel's place, an image's colour or fill, an object's scale). Poses of
// figures are the renderer's business.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace rk {

// One value an animator state moves, from a value to another, on an object at or below the
// animator's. A place and a scale are relative to where the object rests as the scene set it
// (a place is added to its rectangle's position, a scale multiplies its own); a colour, an alpha
// and a fill are the values themselves.
struct AnimationTrack {
  enum class Property {
    Position,    // the UiRect's position, in canvas units (x, y)
    Scale,       // the transform's scale (x, y; z follows x)
    Color,       // the Image's (else the Text's) colour (r, g, b, a)
    Alpha,       // the alpha of every Image and Text on the object (x)
    FillAmount,  // the Image's fill, 0 to 1 (x)
  };
  std::string path;  // below the animator's object, names joined by '/'; empty: the object itself
  Property property = Property::Position;
  std::optional<Vec4> from;  // absent: the value the state found when it started
  Vec4 to{0, 0, 0, 0};
  float delay = 0;    // seconds into the state before it moves
  float seconds = 0;  // how long it moves; 0 takes the state's length less the delay
};

// "position", "scale", "color", "alpha", "fillAmount": the names the catalog gives them.
const char* propertyName(AnimationTrack::Property property);
inline constexpr AnimationTrack::Property kAnimatedProperties[] = {
    AnimationTrack::Property::Position, AnimationTrack::Property::Scale,
    AnimationTrack::Property::Color, AnimationTrack::Property::Alpha,
    AnimationTrack::Property::FillAmount};

struct AnimationState {
  enum class Loop { Once, Repeat, PingPong };
  enum class Ease { Linear, Smooth };
  float seconds = 0;      // the state's length; a state of 0 seconds lands on its end values
  bool realTime = false;  // runs on while the game is paused (a countdown on a pause screen)
  Loop loop = Loop::Once;
  Ease ease = Ease::Linear;
  bool onShow = false;  // played from its start each time the animator's object is shown
  std::vector<AnimationTrack> tracks;
};

// An animator's states by name, as its asset declares them.
using AnimationSet = std::map<std::string, AnimationState>;

// A state-machine animator: named states and integer parameters. States with motion move their
// objects each frame (the animator's own frame hook), in game or real time as the state says, the
// same headless as in a window.
class Animator final : public Behaviour {
  RK_COMPONENT(Animator)
 public:
  std::vector<std::string> states;  // the state set its asset declares; empty accepts any state
  std::shared_ptr<const AnimationSet> motion;  // the set's motion; null: states without motion
  float speed = 1;                             // 0 holds the motion where it is

  // Returns false (and keeps the current state) for a state the set does not have. A state with
  // motion starts from its beginning, also when it is the current one.
  bool play(const std::string& state);
  const std::string& currentState() const { return current_; }
  int playCount() const { return plays_; }
  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(const std::string& name) const;

  // Seconds into the current state's motion; whether it still moves (a loop always does).
  float stateSeconds() const { return time_; }
  bool moving() const { return moving_; }

  void onShow() override;
  void onFrame() override;

 private:
  // Where a moved object rests, taken the first time this animator moves it.
  struct Rest {
    Vec2 position{0, 0};
    Vec3 scale{1, 1, 1};
  };
  struct Bound {
    const AnimationTrack* track = nullptr;
    Ref<SceneObject> object;
    Vec4 from{0, 0, 0, 0};
  };
  const AnimationState* motionOf(const std::string& state) const;
  void start(const AnimationState& state);
  void apply(float seconds);
  Rest& restOf(SceneObject& o);

  std::string current_;
  int plays_ = 0;
  std::map<std::string, int> ints_;
  std::shared_ptr<const AnimationSet> playingSet_;
  const AnimationState* playing_ = nullptr;
  std::vector<Bound> bound_;
  std::map<std::uint32_t, Rest> rests_;  // by the object's slot index
  float time_ = 0;
  bool moving_ = false;
};

// Clip animation: named clips with a speed, a time and a length. Switched off as a whole
// (setEnabled(false)) it holds its pose; what it was last told to play stays on record.
class ClipAnimation final : public Component {
  RK_COMPONENT(ClipAnimation)
 public:
  struct State {
    float speed = 1;
    float time = 0;
    float length = 1;
  };
  std::map<std::string, State> clips;

  struct Fade {
    std::string clip;
    float seconds = 0;  // 0: switched at once (play)
  };

  void play(const std::string& clip);
  void crossFade(const std::string& clip, float seconds);
  // The plays and cross-fades asked for since they were last taken, oldest first: the renderer's
  // extraction takes them after the frame, so two in one frame both blend in.
  std::vector<Fade> takeFades() {
    std::vector<Fade> taken(std::make_move_iterator(fades_.begin()),
                            std::make_move_iterator(fades_.end()));
    fades_.clear();
    return taken;
  }
  static constexpr std::size_t kMaxQueued = 64;
  // The state of a clip; created with defaults if the asset did not declare it.
  State& state(const std::string& clip) { return clips[clip]; }
  const std::string& current() const { return current_; }
  float lastFade() const { return fade_; }
  // Plays and cross-fades so far, replays of the current clip included.
  int playCount() const { return plays_; }

  ClipAnimation() { ++everywhere_; }
  // Grows at every play and cross-fade of any clip animation in the process, and at every one
  // made: while it stands still, no playCount() has changed, so a watcher of many figures looks
  // at one number instead of each of them.
  static std::uint64_t changesEverywhere() { return everywhere_; }

 private:
  static inline std::uint64_t everywhere_ = 0;
  void queue(const std::string& clip, float seconds);

  std::string current_;
  float fade_ = 0;
  int plays_ = 0;
  std::deque<Fade> fades_;  // a full queue drops its oldest at every play: cheap at the front
};

}  // namespace rk
