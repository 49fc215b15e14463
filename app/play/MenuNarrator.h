#pragma once
// Tells what a spectator sees on the splash and in the main menu, one line per change: the consent
// panel, the loading panel, the menu's panel on show (a level list with how many levels are
// open), the store's rickshaw with its price or as owned, and the store's cash label as it
// changes. It only looks, once per frame; the menu's class-wide slot tells it which panel is
// which.

#include <functional>
#include <optional>
#include <string>

namespace rk {
class Engine;
}

namespace rickshaw::play {

class MenuNarrator {
 public:
  // `line` gets the game time (seconds since the scene loaded) and what was seen.
  using Line = std::function<void(double seconds, const std::string& text)>;
  MenuNarrator(rk::Engine& engine, Line line) : engine_(engine), line_(std::move(line)) {}

  // Looks at the screen once; call after every frame of the splash or the menu.
  void watch();
  void tell(const std::string& text);

 private:
  void splashScreen();
  void menuPanels();
  void store();

  rk::Engine& engine_;
  Line line_;
  std::string scene_;   // the scene last looked at
  std::string screen_;  // what was last told to be on screen
  std::optional<int> model_;
  std::string price_;
  std::string cash_;
};

}  // namespace rickshaw::play
