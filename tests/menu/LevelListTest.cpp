// The four level lists: which buttons open at a stored counter, the scroll offsets, and the
// interactable reset of the first frame.
#include <set>

#include "menu/levelList.h"
#include "platform/Ui.h"
#include "state/storedKeys.h"
#include "tests/menu/MenuFixture.h"

namespace rktest {
namespace {

namespace key = rickshaw::key;

struct ListCase {
  const char* name;
  const char* panel;
  const char* key;
  int stored;
  int buttons;
  std::optional<float> contentX;  // none: the content stays where the scene put it
};

class LevelListTest : public MenuTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  bool scrolls() const {
    const std::string panel = GetParam().panel;
    return panel == "cityLevelsPanel" || panel == "highwayLevelsPanel";
  }
  std::string entry(int i) const {
    return std::string("Canvas/") + GetParam().panel + (scrolls() ? "/scroll/content" : "") +
           "/level" + std::to_string(i);
  }
  bool interactable(int i) { return at(entry(i))->getComponent<rk::Button>()->interactable; }
  bool open(int i) { return shownAt(entry(i) + "/open") && !shownAt(entry(i) + "/locked"); }
};

TEST_P(LevelListTest, ButtonsOpenUpToTheStoredCounter) {
  const ListCase& c = GetParam();
  store.setInt(c.key, c.stored);
  openMenu();
  menu().hidePanels();
  at(std::string("Canvas/") + c.panel)->setActive(true);
  runner.frame();
  for (int i = 0; i < c.buttons; ++i) {
    const bool want = i <= c.stored;
    EXPECT_EQ(interactable(i), want) << "button " << i;
    // Button 0 is always open, and the scene shows it so from the start.
    EXPECT_EQ(open(i), want) << "button " << i;
  }
  if (scrolls()) {
    const auto content = at(entry(0))->parent()->getComponent<rk::UiRect>();
    ASSERT_TRUE(content);
    EXPECT_FLOAT_EQ(content->position.x, c.contentX.value_or(0));
    EXPECT_FLOAT_EQ(content->position.y, 0);
  }

  // Shown again: open buttons wait for the first frame to take taps again.
  at(std::string("Canvas/") + c.panel)->setActive(false);
  at(std::string("Canvas/") + c.panel)->setActive(true);
  EXPECT_TRUE(interactable(0));
  if (c.stored > 0) {
    EXPECT_FALSE(interactable(std::min(c.stored, c.buttons - 1)));
  }
  runner.frame();
  EXPECT_EQ(interactable(c.stored < c.buttons ? c.stored : c.buttons - 1), true);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, LevelListTest,
    ::testing::Values(
        ListCase{"cityNothingStored", "cityLevelsPanel", key::levels, 0, 10, std::nullopt},
        ListCase{"city3", "cityLevelsPanel", key::levels, 3, 10, std::nullopt},
        ListCase{"city4", "cityLevelsPanel", key::levels, 4, 10, -350.0f},
        ListCase{"city9", "cityLevelsPanel", key::levels, 9, 10, -1550.0f},
        ListCase{"highway7", "highwayLevelsPanel", key::highwaylevels, 7, 10, -1050.0f},
        ListCase{"offroad4", "offroadLevelsPanel", key::offroadLevels, 4, 5, std::nullopt},
        ListCase{"race2", "multiplayerLevelsPanel", key::multiPlayerLevels, 2, 5, std::nullopt},
        ListCase{"raceAboveTheButtons", "multiplayerLevelsPanel", key::multiPlayerLevels, 7, 5,
                 std::nullopt}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A long list scrolled to its highest open level leaves the first ones off the screen: the arrows
// under it bring every card on screen, where a tap at its middle chooses it, and stop at the ends.
class LevelScrollTest : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelScrollTest, TheArrowsBringEveryLevelOnScreen) {
  const std::string panel = std::string("Canvas/") + GetParam();
  store.setInt(key::levels, 9);
  store.setInt(key::highwaylevels, 9);
  openMenu();
  menu().hidePanels();
  at(panel)->setActive(true);
  runner.frame();
  const rk::Vec2 screen{1280, 720};
  const auto content = at(panel + "/scroll/content")->getComponent<rk::UiRect>();
  std::set<int> reached;
  const auto look = [&] {
    for (int i = 0; i < 10; ++i) {
      const auto card = at(panel + "/scroll/content/level" + std::to_string(i));
      const auto r = rk::screenRect(*card, screen);
      ASSERT_TRUE(r);
      if (r->min.x < 0 || r->max().x > screen.x) continue;
      const auto pressed = rk::buttonAt(engine, r->min + r->size * 0.5f, screen);
      EXPECT_TRUE(pressed && &pressed->object() == card.get()) << "level " << i + 1;
      reached.insert(i);
    }
  };
  look();
  EXPECT_FALSE(reached.contains(0)) << "the list opens at its last levels";
  for (int taps = 0; taps < 4; ++taps, look()) tap(panel + "/prevBtn");
  EXPECT_FLOAT_EQ(content->position.x, 0) << "no further than the first card";
  for (int taps = 0; taps < 4; ++taps, look()) tap(panel + "/nextBtn");
  EXPECT_FLOAT_EQ(content->position.x, rickshaw::levelList::contentOffset(9))
      << "no further than the last card";
  EXPECT_EQ(reached.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(LongLists, LevelScrollTest,
                         ::testing::Values("cityLevelsPanel", "highwayLevelsPanel"));

TEST(LevelListOffsets, FixedStepsFromFourUp) {
  const std::vector<std::pair<int, float>> table = {{4, -350},  {5, -650},  {6, -850},
                                                    {7, -1050}, {8, -1550}, {9, -1550}};
  for (const auto& [stored, x] : table)
    EXPECT_FLOAT_EQ(rickshaw::levelList::contentOffset(stored), x) << stored;
}

}  // namespace
}  // namespace rktest
