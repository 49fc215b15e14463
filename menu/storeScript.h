#pragma once
// The rickshaw store of the main menu: one rickshaw model on show at a time, stepped through with
// wrap-around; an owned one can be painted and driven, one not owned shows its price and can be
// bought with the stored cash. The rickshaw left selected is the one every driving scene uses.

#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/Store.h"
#include "platform/Ui.h"

namespace rickshaw {

class storeScript : public rk::Behaviour {
  RK_COMPONENT(storeScript)
 public:
  static constexpr int kRickshaws = 6;
  // Price of each rickshaw by catalogue index; rickshaw 0 is owned from the start.
  static constexpr std::array<int, kRickshaws> kPrices = {0, 3000, 8000, 10000, 15000, 20000};

  rk::Ref<rk::Text> cashTxt;
  std::vector<rk::Ref<rk::SceneObject>> players;  // the models, by catalogue index
  rk::Ref<rk::SceneObject> buyBtn;
  rk::Ref<rk::SceneObject> startBtn;
  rk::Ref<rk::SceneObject> priceImg;
  rk::Ref<rk::Text> price;
  rk::Ref<rk::SceneObject> loading;                 // hidden whenever the store is hidden
  std::vector<rk::Ref<rk::SceneObject>> colorsBtn;  // each rickshaw's paint buttons

  void onShow() override;
  void onHide() override;
  void onFrame() override;

  void onNext();
  void onPrev();
  void onPurchase();

  // Rickshaw `index` is owned: always rickshaw 0, the others once bought.
  static bool owned(const rk::KeyValueStore& store, int index);
  // The stored ownership key of rickshaws 1 to 5.
  static const char* ownershipKey(int index);
  // The index of the first model on show, or -1.
  int shownIndex(int from = 0) const;

 private:
  void hidePlayers();
  void step(int by);
  void showOwned(int index);
};

}  // namespace rickshaw
