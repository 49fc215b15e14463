// The game host: a fresh start of the game's class-wide slots, the bridge booted, the journal in
// a folder of the host's own.
#include <gmock/gmock.h>

#include "app/host/GameHost.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "race/win_lose_checker.h"
#include "rides/distanceCalculator.h"
#include "services/AdsManager.h"
#include "state/menuManager.h"
#include "state/settingKeys.h"
#include "world/trigger.h"

namespace rktest {
namespace {

using namespace rickshaw;

// Follows state that lives outside a single host: class-wide slots, the journal's folder and the
// bridge's Instance. The slots are read right after construction, with no boot in between, while
// the folder and the bridge are checked again once the host has gone out of scope. A start scene
// has to be added before boot, and the last test shows the answer when the named one is unknown.
TEST(GameHostTest, ANewHostStartsTheGameWithEveryClassWideSlotReset) {
  // Each slot gets the opposite of what is expected below, so a slot the constructor leaves alone
  // fails its check.
  menuManager::levelNum = 7;
  menuManager::multiPlayerMode = true;
  gameplay::isRestart = true;
  distanceCalculator::start_Calculate = true;
  win_lose_checker::isPicked = true;
  trigger::stopPlz = true;
  rk::MemoryStore store;
  host::GameHost game(store, {.physics = false});
  EXPECT_EQ(menuManager::levelNum, 0);
  EXPECT_FALSE(menuManager::multiPlayerMode);
  EXPECT_FALSE(gameplay::isRestart);
  EXPECT_FALSE(distanceCalculator::start_Calculate);
  EXPECT_FALSE(win_lose_checker::isPicked);
  EXPECT_FALSE(trigger::stopPlz);
}

TEST(GameHostTest, BootsTheBridgeAndKeepsItsJournalInAFolderItRemoves) {
  rk::MemoryStore store;
  // Declared outside the block because the path is needed after the host is destroyed.
  std::filesystem::path journal;
  {
    host::GameHost game(store, {.tag = "hosttest"});
    ASSERT_TRUE(game.simulation()) << "physics by default";
    journal = game.analyticsFile();
    EXPECT_EQ(game.engine().settings().get(setting::analyticsFile, ""), journal.string());
    host::addBootScene(game.engine());
    rk::HeadlessRunner runner(game.engine(), 0.02);
    ASSERT_TRUE(game.boot(runner));
    ASSERT_TRUE(AdsManager::Instance);
    AdsManager::Instance->LogEvent("host_test");
    EXPECT_THAT(game.events(), ::testing::ElementsAre("host_test"));
    EXPECT_TRUE(std::filesystem::exists(journal));
  }
  // Looks for the folder rather than the file, so an empty folder left behind fails too.
  EXPECT_FALSE(std::filesystem::exists(journal.parent_path()));
  EXPECT_FALSE(AdsManager::Instance) << "gone with its engine";
}

TEST(GameHostTest, AnUnknownStartSceneIsRefusedWithItsName) {
  rk::MemoryStore store;
  host::GameHost game(store, {.physics = false});
  rk::HeadlessRunner runner(game.engine(), 0.02);
  std::string error;
  EXPECT_FALSE(game.boot(runner, "nowhere", &error));
  EXPECT_EQ(error, "the engine did not start at \"nowhere\"");
}

}  // namespace
}  // namespace rktest
