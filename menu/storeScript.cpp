/*
 * Steps through the models and keeps the buttons and the stored selection in line with the one on
 * show. There is no index member: the active model is itself the position, read back by
 * shownIndex, so a step or a purchase does nothing while no model is active. onShow begins from
 * the stored selection; stepping onto an owned rickshaw stores it through showOwned, and
 * onPurchase stores the one just bought.
 */
#include "menu/storeScript.h"

#include <string>

#include "platform/Engine.h"
#include "services/AdsManager.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(storeScript, t) {
  t.step("onNext", &storeScript::onNext)
      .step("onPrev", &storeScript::onPrev)
      .step("onPurchase", &storeScript::onPurchase);
  t.field("cashTxt", &storeScript::cashTxt);
  t.field("players", &storeScript::players);
  t.field("buyBtn", &storeScript::buyBtn);
  t.field("startBtn", &storeScript::startBtn);
  t.field("priceImg", &storeScript::priceImg);
  t.field("price", &storeScript::price);
  t.field("loading", &storeScript::loading);
  t.field("colorsBtn", &storeScript::colorsBtn);
}

namespace {

void setShown(const rk::Ref<rk::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

// An index outside the list is ignored, as is an empty reference.
template <class List>
void setShownAt(const List& list, int index, bool on) {
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) setShown(list[index], on);
}

}  // namespace

// Null for rickshaw 0, which needs no key, and for an index outside 0 to 5.
const char* storeScript::ownershipKey(int index) {
  static constexpr const char* kKeys[] = {nullptr,        key::rickshaw1, key::rickshaw2,
                                          key::rickshaw3, key::rickshaw4, key::rickshaw5};
  return index > 0 && index < kRickshaws ? kKeys[index] : nullptr;
}

bool storeScript::owned(const rk::KeyValueStore& store, int index) {
  if (index == 0) return true;
  const char* k = ownershipKey(index);
  return k && store.getInt(k) == 1;
}

int storeScript::shownIndex(int from) const {
  for (int i = from; i < static_cast<int>(players.size()); ++i)
    if (players[i] && players[i]->activeSelf()) return i;
  return -1;
}

void storeScript::hidePlayers() {
  for (auto& p : players) setShown(p, false);
  for (auto& c : colorsBtn) setShown(c, false);
}

void storeScript::onShow() {
  hidePlayers();
  if (auto menu = menuManager::instance) {
    setShown(menu->storeCam, true);
    setShown(menu->mainCam, false);
  }
  const int current = selectedRickshaw(engine().store());
  setShownAt(players, current, true);
  setShownAt(colorsBtn, current, true);
  setShown(buyBtn, false);
  setShown(priceImg, false);
  setShown(startBtn, true);
  if (auto ads = AdsManager::Instance) ads->LogEvent("scene1_store");
}

void storeScript::onHide() {
  if (auto menu = menuManager::instance) {
    setShown(menu->storeCam, false);
    setShown(menu->mainCam, true);
  }
  setShown(loading, false);
}

void storeScript::onFrame() {
  if (cashTxt) cashTxt->text = moneyText(engine().store().getInt(key::cash));
}

void storeScript::onNext() {
  step(+1);
}

void storeScript::onPrev() {
  step(-1);
}

void storeScript::step(int by) {
  const int s = shownIndex();
  if (s < 0) return;
  // Adding kRickshaws first keeps the remainder from going negative: back from 0 gives (0 - 1 + 6)
  // % 6 = 5, and on from 5 gives (5 + 1 + 6) % 6 = 0.
  const int t = (s + by + kRickshaws) % kRickshaws;
  // The position had to be read before this, which leaves no model active for shownIndex to find.
  hidePlayers();
  setShownAt(players, t, true);
  if (owned(engine().store(), t)) {
    showOwned(t);
    return;
  }
  // "currentPlayer" keeps naming the last owned rickshaw on show.
  setShown(buyBtn, true);
  setShown(priceImg, true);
  setShown(startBtn, false);
  if (price) price->text = moneyText(kPrices[static_cast<std::size_t>(t)]);
}

void storeScript::showOwned(int index) {
  setShownAt(colorsBtn, index, true);
  setShown(buyBtn, false);
  setShown(priceImg, false);
  setShown(startBtn, true);
  // Browsing onto an owned rickshaw is enough to select it; no confirming step follows.
  engine().store().setInt(key::currentPlayer, index);
}

void storeScript::onPurchase() {
  // The search starts at 1 because rickshaw 0 has no ownership key to write.
  const int index = shownIndex(1);
  if (index < 0) return;
  rk::KeyValueStore& store = engine().store();
  const int cost = kPrices[static_cast<std::size_t>(index)];
  const int cash = store.getInt(key::cash);
  // Cash equal to the price is enough: 3000 buys rickshaw 1 and leaves 0.
  if (cash < cost) return;
  setShown(buyBtn, false);
  setShown(priceImg, false);
  store.setInt(ownershipKey(index), 1);
  addCash(store, -cost);
  setShown(startBtn, true);
  store.setInt(key::currentPlayer, index);
  setShownAt(colorsBtn, index, true);
}

}  // namespace rickshaw
