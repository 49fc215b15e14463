#pragma once
// The monkey soak: plays levels chosen at random (career, level, free mode, the rickshaw owned,
// the cash) with the autopilot, which now and then makes a careless player's mistake
// (SoakMistakes.h), and checks the game's invariants after every frame (SoakInvariants.h). A
// broken invariant stops the soak with the seed, the level, the game time, the last events, the
// command that replays that level and a scenario file that sets it up.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rk {
class Engine;
class MemoryStore;
}  // namespace rk

namespace rickshaw {

namespace autopilot {
struct MenuPilotSettings;
}
namespace session {
class HeadlessSession;
}

namespace soak {

class SoakInvariants;
struct SoakCareer;
struct Mistake;
struct MistakeContext;

struct SoakOptions {
  std::vector<std::string> sceneFiles;  // the careers to draw from, found already
  int levels = 30;
  int from = 0;  // the first level's number in the seed's sequence (to replay one level)
  std::uint64_t seed = 1;
  double levelSeconds = 900;        // a level with no outcome by then is stuck
  double mistakeSeconds = 240;      // mistakes are made in the first this many seconds of a level
  double secondsPerMistake = 12;    // on average
  std::string failureFolder = ".";  // where the reproducing scenario file is written
};

struct SoakTotals {
  int levels = 0;
  int won = 0;
  int failed = 0;
  int quits = 0;  // to the main menu
  int restarts = 0;
  int mistakes = 0;
  int momentMistakes = 0;
  int menuMistakes = 0;  // taps in the main menu and the store
  int throughMenu = 0;   // levels started through the main menu  // of them, tied to a moment
                         // (mid-refill, mid-boarding, mid-video)
  double gameSeconds = 0;
};

class SoakRunner {
 public:
  SoakRunner(SoakOptions options, std::FILE* out, std::FILE* err);
  ~SoakRunner();
  SoakRunner(const SoakRunner&) = delete;
  SoakRunner& operator=(const SoakRunner&) = delete;

  // 0: every invariant held on every level; 1: one broke (said on `out`); 2: bad input.
  int run();
  const SoakTotals& totals() const { return totals_; }
  // The scenario file written for the broken invariant, if any.
  const std::string& failureFile() const { return failureFile_; }

 private:
  struct Level;
  bool prepare();
  void drawLevel(Level& level, std::mt19937_64& random);
  bool playLevel(int number);
  static void addMenu(rk::Engine& engine, const std::string& careerFile);
  void snapshot(Level& level) const;
  bool throughMenu(Level& level, int number, session::HeadlessSession& session,
                   std::mt19937_64& random);
  std::optional<std::string> menuFrame(session::HeadlessSession& session, MistakeContext& c,
                                       SoakInvariants& invariants);
  void make(Level& level, MistakeContext& c, const Mistake& mistake, const std::string& moment,
            bool mayRestart);
  void atTime(Level& level, double t, nlohmann::json step);
  void tapped(Level& level, rk::Engine& engine, const std::string& path);
  void note(double t, const std::string& text);
  void report(const Level& level, int number, double t, const std::string& broken);

  SoakOptions options_;
  std::FILE* out_;
  std::FILE* err_;
  SoakTotals totals_;
  std::deque<std::string> last_;  // the last events, for a report
  long noted_ = 0;                // events noted in all
  std::string failureFile_;
  std::vector<SoakCareer> careers_;
  std::unique_ptr<rk::MemoryStore> store_;              // carried from level to level
  std::unique_ptr<autopilot::MenuPilotSettings> menu_;  // none: no level starts through the menu
};

}  // namespace soak
}  // namespace rickshaw
