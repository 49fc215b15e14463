#pragma once
// The shipped splash and main menu scenes on a headless engine with the advertising bridge booted
// first; the driving scenes are the level fixture's, built in code.

#include <string>

#include "state/menuManager.h"
#include "tests/level/LevelFixture.h"

namespace rktest {

class MenuTest : public LevelTest {
 protected:
  void SetUp() override;

  // Loads "mainmenu" and runs its first frame: the menu has started.
  void openMenu();
  rickshaw::menuManager& menu() { return *rickshaw::menuManager::instance; }
  rk::Ref<rk::SceneObject> at(const std::string& path) const;
  bool shownAt(const std::string& path) const { return shown(at(path)); }
  // Taps a control by path, as a player would; fails the test when nothing was pressed.
  void tap(const std::string& path);
  // The one panel of the menu's twelve on show ("" when none, "several" when more than one).
  std::string panelOnShow();
};

}  // namespace rktest
