/*
 * Each look compares the screen with what was told last and passes on a line only when the two
 * differ. watch() drops its memory when the scene's name changes, then follows the menu's panels
 * and store if a menuManager exists, or the splash if not. All lines leave through tell(), which
 * stamps them with the seconds since the scene loaded.
 */
#include "app/play/MenuNarrator.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "app/play/ShownText.h"
#include "menu/levelList.h"
#include "menu/splash.h"
#include "menu/storeScript.h"
#include "platform/Engine.h"
#include "state/menuManager.h"

namespace rickshaw::play {

namespace {

template <class T>
rk::Ref<T> findInScene(const rk::Engine& engine) {
  for (const auto& root : engine.roots())
    if (auto found = root->getComponentInChildren<T>()) return found;
  return {};
}

std::string labelOf(const rk::Ref<rk::Text>& t) {
  return t ? t->text : std::string();
}

// How many buttons of a level list show their open look, plus the first, which is always open.
int openLevels(const rk::SceneObject& panel) {
  auto list = panel.getComponent<levelList>();
  // Zero marks a panel that is no level list, and menuPanels() then adds no level count.
  if (!list) return 0;
  int open = list->levels.empty() ? 0 : 1;
  for (std::size_t i = 1; i < list->levels.size(); ++i)
    if (auto look = list->levels[i] ? list->levels[i]->child(1) : rk::Ref<rk::SceneObject>();
        look && look->activeSelf())
      ++open;
  return open;
}

}  // namespace

void MenuNarrator::tell(const std::string& text) {
  line_(engine_.time().timeSinceLevelLoad(), text);
}

void MenuNarrator::watch() {
  if (engine_.sceneName() != scene_) {
    scene_ = engine_.sceneName();
    // The splash and the menu both have "the loading panel"; without this reset the second one
    // would go untold.
    screen_.clear();
    model_.reset();
    price_.clear();
    cash_.clear();
  }
  if (auto menu = menuManager::instance) {
    menuPanels();
    store();
  } else {
    splashScreen();
  }
}

void MenuNarrator::splashScreen() {
  auto s = findInScene<splash>(engine_);
  if (!s) return;
  std::string screen;
  if (isShown(s->privacyPanel))
    screen = "the consent panel asks to accept the privacy policy";
  else if (isShown(s->loadingPanel))
    screen = "the loading panel";
  // With nothing on show, screen_ keeps its old text, so a panel that blinks off and on is told
  // once.
  if (screen.empty() || screen == screen_) return;
  screen_ = screen;
  tell(screen);
}

void MenuNarrator::menuPanels() {
  const menuManager& m = *menuManager::instance;
  // Order matters: the first shown panel names the screen and ends the search.
  const std::vector<std::pair<const rk::Ref<rk::SceneObject>*, const char*>> panels = {
      {&m.mainPanel, "the main panel"},
      {&m.modePanel, "the mode panel: career, free mode, race"},
      {&m.envPanel, "the career's environments: city, highway, offroad"},
      {&m.envPanel2, "free mode's environments: city, highway"},
      {&m.cityLevelsPanel, "the city level list"},
      {&m.highwayLevelsPanel, "the highway level list"},
      {&m.offroadLevelsPanel, "the offroad level list"},
      {&m.multiplayerLevelsPanel, "the race list"},
      {&m.storePanel, "the rickshaw store"},
      {&m.loadingPanel, "the loading panel"},
      {&m.exitPanel, "the exit question"},
      {&m.addCashPanel, "the add-cash panel"}};
  std::string screen;
  for (const auto& [panel, name] : panels) {
    if (!isShown(*panel)) continue;
    screen = name;
    if (const int open = openLevels(**panel); open > 0)
      screen += fmt::format(" (levels 1 to {} open)", open);
    break;
  }
  if (screen.empty() || screen == screen_) return;
  screen_ = screen;
  tell(screen);
}

void MenuNarrator::store() {
  const menuManager& m = *menuManager::instance;
  if (!isShown(m.storePanel)) {
    model_.reset();
    return;
  }
  auto shop = m.storePanel->getComponent<storeScript>();
  if (!shop) return;
  const std::string cash = labelOf(shop->cashTxt);
  if (cash != cash_) {
    // A change is told only if the store was already on show at the last look; otherwise the new
    // amount just appears in the rickshaw's line.
    if (!cash_.empty() && model_) tell(fmt::format("cash {} -> {}", cash_, cash));
    cash_ = cash;
  }
  const int index = shop->shownIndex();
  const bool forSale = isShown(shop->priceImg);
  const std::string price = forSale ? labelOf(shop->price) : std::string("owned");
  // An empty model_ equals no index, so a reopened store is told again. A purchase keeps the index
  // but turns the price into "owned", which also gives a new line.
  if (model_ == index && price == price_) return;
  model_ = index;
  price_ = price;
  if (forSale)
    tell(fmt::format("the store shows rickshaw {}, for sale at {} (cash {})", index, price, cash));
  else
    tell(fmt::format("the store shows rickshaw {}, owned (cash {})", index, cash));
}

}  // namespace rickshaw::play
