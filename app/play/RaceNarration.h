#pragma once
// The race as a spectator sees it, for the narrator: the opponent introduced on the start panel,
// the start, the places on the standings badges as they change, the reminder to pick up the
// passenger, each rickshaw crossing the finish line, the win or lose panel and a race unlocked.
// Like the narrator it only looks; the race's class-wide slots only say which object is which.

#include <functional>
#include <map>
#include <string>

#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rk {
class Engine;
class KeyValueStore;
}  // namespace rk

namespace rickshaw::play {

class RaceNarration {
 public:
  using Tell = std::function<void(const std::string& text)>;
  RaceNarration(rk::Engine& engine, const rk::KeyValueStore& store, Tell tell);

  // Looks once; does nothing outside a race.
  void watch();

 private:
  bool appeared(const std::string& what, const rk::Ref<rk::SceneObject>& o);
  bool crossed(const std::string& who, const rk::Ref<rk::SceneObject>& rickshaw);
  void start();
  void places();
  void finish();
  void panels();
  void unlocks();
  std::string opponentName() const;

  rk::Engine& engine_;
  const rk::KeyValueStore& store_;
  Tell tell_;
  std::map<std::string, bool> shown_;
  std::string place_;
  bool started_ = false;  // the engines have started
  int unlocked_ = 0;
};

}  // namespace rickshaw::play
