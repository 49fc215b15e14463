#pragma once
// Tells what a spectator at the screen sees during a level, one line per change: the phone
// ringing and its call lines, the tips on the notification panel, passengers boarding and getting
// out, the pump's offer and price, the fuel gauge filling, parking, victory, the trip slip's lines,
// failure, pedestrians knocked down, and the stored cash shown on screen. It only looks (at shown
// objects, label texts and the gauge), once per frame; the game's code never calls it. The
// class-wide slots of the scene's controllers are used to find which object is which, never to read
// their state.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/play/RaceNarration.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace rk {
class ClipAnimation;
class Engine;
class KeyValueStore;
}  // namespace rk

namespace rickshaw {
class completeScript;
}

namespace rickshaw::play {

class Narrator {
 public:
  // `line` gets the game time (seconds since the level loaded) and what was seen.
  using Line = std::function<void(double seconds, const std::string& text)>;
  // `gauge`: path of the fuel gauge's image; empty: the gameplay controller's gauge.
  Narrator(rk::Engine& engine, const rk::KeyValueStore& store, std::string gauge, Line line);

  // Looks at the screen once; call after every frame.
  void watch();
  // Tells something seen that the narrator does not watch itself (a tap on a button).
  void tell(const std::string& text);

  // The trip slip has typed out every line.
  bool slipComplete() const { return slipComplete_; }
  // The level is won: its slip typed out, or its complete panel shown when it has no slip (a
  // race).
  bool won() const { return slipComplete_ || completeWithoutSlip_; }
  // The level-failed panel shows.
  bool failed() const { return failed_; }
  // The fare on the slip ("$1400"), once typed out.
  std::optional<int> fare() const { return fare_; }
  // Cash that left the shown balance during the level (paid at pumps).
  int cashSpent() const { return spent_; }
  int cash() const { return cash_; }
  // Pedestrians seen falling over during the level.
  int knockedDown() const { return knockedDown_; }

 private:
  double now() const;
  // Whether an object went from hidden to shown since the last look.
  bool appeared(const std::string& what, const rk::Ref<rk::SceneObject>& o);
  void phone();
  void callLine(const std::string& key, const char* which, const rk::Ref<rk::SceneObject>& o);
  bool typedOut(const std::string& key, const std::string& text);
  void tips();
  void passengers();
  void pump();
  void gauge();
  void parking();
  void outcome();
  void slip();
  void cash();
  void pedestrians();
  std::optional<float> gaugeReading() const;

  struct Label {
    std::string text;
    double changedAt = 0;
    bool told = false;
  };

  rk::Engine& engine_;
  const rk::KeyValueStore& store_;
  std::string gaugePath_;
  Line line_;
  std::map<std::string, bool> shown_;  // by what was watched
  std::string tip_;
  int seated_ = 0;
  std::optional<float> gaugeBefore_;  // the reading before the gauge began to rise
  std::optional<float> lastGauge_;
  bool rising_ = false;
  std::vector<rk::Ref<completeScript>> slots_;
  bool slotsFound_ = false;
  std::map<std::string, Label> typed_;  // typed lines by what they are
  bool slipComplete_ = false;
  bool completeWithoutSlip_ = false;
  bool failed_ = false;
  RaceNarration race_;
  std::optional<int> fare_;
  int cash_ = 0;
  int spent_ = 0;
  struct Person {
    rk::Ref<rk::SceneObject> object;
    rk::Ref<rk::ClipAnimation> clips;  // looked up again while it is absent
    int plays = 0;                     // clips played when last seen
  };
  std::vector<Person> people_;  // tagged "People", found at the first look
  bool peopleFound_ = false;
  std::optional<std::uint64_t>
      clipChangesSeen_;  // ClipAnimation::changesEverywhere at the last look
  int knockedDown_ = 0;
};

}  // namespace rickshaw::play
