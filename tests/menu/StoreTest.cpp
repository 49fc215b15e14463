// The rickshaw store: what shows at the stored selection, stepping with wrap-around, buying, the
// cash label and painting.
#include "engine/scene/SceneFileSource.h"
#include "menu/changePlayerTexture.h"
#include "menu/storeScript.h"
#include "platform/Render.h"
#include "state/storedKeys.h"
#include "tests/menu/MenuFixture.h"

namespace rktest {
namespace {

namespace key = rickshaw::key;
using rickshaw::storeScript;

class StoreTest : public MenuTest {
 protected:
  // The extra frame after the tap lets the store's panel settle before a test reads it.
  void openStore() {
    openMenu();
    tap("Canvas/mainPanel/storeBtn");
    runner.frame();
  }
  // Looks the component up afresh on each call, so it still finds the right one after a scene is
  // loaded again. The panel must exist, as the result is dereferenced unchecked.
  storeScript& shop() { return *at("Canvas/storePanel")->getComponent<storeScript>(); }
  int modelOnShow() { return shop().shownIndex(); }
  bool paintsShown(int i) { return shownAt("Canvas/storePanel/paints/paint" + std::to_string(i)); }
  bool ownedLook() {
    return shownAt("Canvas/storePanel/startBtn") && !shownAt("Canvas/storePanel/buyBtn") &&
           !shownAt("Canvas/storePanel/priceTag");
  }
  // Not just the opposite of ownedLook: the paints of the model on show must be hidden too. A
  // half-changed panel, say with both buttons showing, fails both checks.
  bool forSaleLook() {
    return !shownAt("Canvas/storePanel/startBtn") && shownAt("Canvas/storePanel/buyBtn") &&
           shownAt("Canvas/storePanel/priceTag") && !paintsShown(modelOnShow());
  }
  std::string priceLabel() {
    return at("Canvas/storePanel/priceTag/price")->getComponent<rk::Text>()->text;
  }
};

TEST_F(StoreTest, OpensOnTheSelectedRickshawWithItsPaintsAndTheStoreCamera) {
  // Owning a rickshaw and having it selected are stored under separate keys, so a test that opens
  // on one other than 0 sets both.
  store.setInt(key::rickshaw3, 1);
  store.setInt(key::currentPlayer, 3);
  openStore();
  EXPECT_EQ(modelOnShow(), 3);
  EXPECT_TRUE(paintsShown(3));
  EXPECT_TRUE(ownedLook());
  EXPECT_TRUE(shownAt("storeCam"));
  EXPECT_FALSE(shownAt("mainCam"));
  tap("Canvas/storePanel/backBtn");
  EXPECT_FALSE(shownAt("storeCam"));
  EXPECT_TRUE(shownAt("mainCam"));
}

TEST_F(StoreTest, SteppingWrapsAroundAndOnlyOwnedRickshawsAreSelected) {
  store.setInt(key::rickshaw5, 1);
  store.setInt(key::currentPlayer, 5);
  openStore();
  // Five is the last index, so a step forward lands on 0. That one looks owned although nothing
  // was stored for it, and being owned it becomes the selection.
  tap("Canvas/storePanel/nextBtn");
  EXPECT_EQ(modelOnShow(), 0);
  EXPECT_TRUE(ownedLook());
  EXPECT_EQ(store.getInt(key::currentPlayer), 0);

  store.setInt(key::rickshaw5, 0);  // as if never bought: the step back shows it for sale
  tap("Canvas/storePanel/prevBtn");
  EXPECT_EQ(modelOnShow(), 5);
  EXPECT_TRUE(forSaleLook());
  EXPECT_EQ(priceLabel(), "$20000");
  // Showing a rickshaw that is for sale leaves the stored selection alone, so it stays at 0 while
  // model 5 is on the stand.
  EXPECT_EQ(store.getInt(key::currentPlayer), 0);

  tap("Canvas/storePanel/prevBtn");
  EXPECT_EQ(modelOnShow(), 4);
  EXPECT_EQ(priceLabel(), "$15000");
  // Leaving and coming back shows the last owned rickshaw selected.
  tap("Canvas/storePanel/backBtn");
  // The back button leads to the city levels, and picking a level opens the store again. Model 4
  // was on show when it was left, yet it returns to 0, the stored selection.
  tap("Canvas/cityLevelsPanel/scroll/content/level0");
  EXPECT_EQ(modelOnShow(), 0);
  EXPECT_TRUE(ownedLook());
}

struct BuyCase {
  const char* name;
  int cash;
  bool bought;
};

class BuyTest : public StoreTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, BuyingRickshawTwoTakesItsPriceOrNothing) {
  // No selection is stored, so the store opens on 0 and two steps reach 2. Passing the unowned
  // rickshaw 1 on the way selects nothing.
  store.setInt(key::cash, GetParam().cash);
  openStore();
  tap("Canvas/storePanel/nextBtn");
  tap("Canvas/storePanel/nextBtn");
  // Stops here if another model is on show, since the price and purchase checks below hold only
  // for rickshaw 2.
  ASSERT_EQ(modelOnShow(), 2);
  EXPECT_EQ(priceLabel(), "$8000");
  tap("Canvas/storePanel/buyBtn");
  if (GetParam().bought) {
    // Buying also selects the rickshaw: 12345 leaves 4345 and 8000 leaves 0, with the panel
    // changing to the owned look at once.
    EXPECT_EQ(store.getInt(key::cash), GetParam().cash - 8000);
    EXPECT_EQ(store.getInt(key::rickshaw2), 1);
    EXPECT_EQ(store.getInt(key::currentPlayer), 2);
    EXPECT_TRUE(ownedLook());
    EXPECT_TRUE(paintsShown(2));
  } else {
    // A refused purchase must leave cash, ownership and selection all untouched, as with 7999
    // against a price of 8000.
    EXPECT_EQ(store.getInt(key::cash), GetParam().cash);
    EXPECT_EQ(store.getInt(key::rickshaw2), 0);
    EXPECT_EQ(store.getInt(key::currentPlayer), 0);
    EXPECT_TRUE(forSaleLook());
  }
}

// The cases sit on both sides of the price, so a comparison that demanded more than the price
// would fail the first one.
INSTANTIATE_TEST_SUITE_P(Cash, BuyTest,
                         ::testing::Values(BuyCase{"exactlyThePrice", 8000, true},
                                           BuyCase{"oneBelow", 7999, false},
                                           BuyCase{"more", 12345, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(StoreTest, BuyingWithRickshawZeroOnShowDoesNothing) {
  store.setInt(key::cash, 50000);
  openStore();
  // Called directly because the buy button is hidden while an owned rickshaw is on show, so a tap
  // could not reach this path.
  shop().onPurchase();
  EXPECT_EQ(store.getInt(key::cash), 50000);
  // Starts from 1, since rickshaw 0 counts as owned without a purchase.
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(storeScript::owned(store, i)) << i;
}

TEST_F(StoreTest, TheCashLabelFollowsTheStoreWithinAFrame) {
  store.setInt(key::cash, 1200);
  openStore();
  // A reference into the component, not a copy, so the second check reads the text as it is after
  // the frame. It holds only while this scene stays loaded.
  const auto& label = at("Canvas/storePanel/cash")->getComponent<rk::Text>()->text;
  EXPECT_EQ(label, "$1200");
  // Written straight to the store, past the shop's own code, so the label has to pick the change
  // up by itself.
  store.setInt(key::cash, 1700);
  runner.frame();
  EXPECT_EQ(label, "$1700");
}

TEST_F(StoreTest, PaintingRedOnRickshawFourSetsTheSixthBodyMaterial) {
  store.setInt(key::rickshaw4, 1);
  store.setInt(key::currentPlayer, 4);
  openStore();
  auto& paint = *at("Canvas/storePanel/paints")->getComponent<rickshaw::changePlayerTexture>();
  tap("Canvas/storePanel/paints/paint4/red");
  // The fields count from one while the models count from zero, so rickshaw 4 goes with the r5
  // fields. The red button picks entry 3 of its textures.
  EXPECT_EQ(paint.r5_Material->mainTexture, paint.r5_texture[3]);
  EXPECT_EQ(paint.r5_Material->mainTexture, "bodyRed");
  // The model's own renderer shares the material.
  EXPECT_EQ(at("storeRickshaws/rickshaw4")->getComponent<rk::Renderer>()->material,
            paint.r5_Material);
  // Another rickshaw's material must keep its own texture, or painting one would recolour others.
  EXPECT_NE(paint.r1_Material->mainTexture, "bodyRed");
  EXPECT_EQ(store.getInt(key::currentPlayer), 4) << "the colour is not stored";
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

// The paint stays on the shared body material, so the rickshaw of a driving scene loaded from a
// file shows it; the stored progress does not record it.
TEST_F(StoreTest, APaintChosenInTheStoreShowsOnTheRoad) {
  // Registers the city under the name that play uses below, read from its scene file in the assets
  // folder.
  engine.scenes().add("city", std::make_shared<rk::scene::SceneFileSource>(
                                  std::string(RK_ASSETS_DIR) + "/scenes/city.json"));
  store.setInt(key::rickshaw3, 1);
  store.setInt(key::currentPlayer, 3);
  openStore();
  tap("Canvas/storePanel/paints/paint3/blue");
  play("city");
  auto body = at("rickshaws/rickshaw3")->getComponent<rk::Renderer>();
  // Stops before the dereference below if the road model has no renderer or no material.
  ASSERT_TRUE(body && body->material);
  EXPECT_EQ(body->material->mainTexture, "bodyBlue");
  // Rickshaw 2 was not painted, which rules out blue being simply what the city gives every model.
  EXPECT_NE(at("rickshaws/rickshaw2")->getComponent<rk::Renderer>()->material->mainTexture,
            "bodyBlue");
}

// The models on the store's stand are the rickshaws the player drives, not stand-in boxes.
TEST_F(StoreTest, TheStoreShowsEachRickshawAsItDrivesOnTheRoad) {
  engine.scenes().add("city", std::make_shared<rk::scene::SceneFileSource>(
                                  std::string(RK_ASSETS_DIR) + "/scenes/city.json"));
  openStore();
  std::vector<std::string> inStore;
  // The meshes are copied out while the store's scene is still loaded, since play replaces it
  // before the comparison.
  for (int i = 0; i < 6; ++i)
    inStore.push_back(
        at("storeRickshaws/rickshaw" + std::to_string(i))->getComponent<rk::Renderer>()->mesh);
  play("city");
  for (int i = 0; i < 6; ++i) {
    const std::string path = "rickshaws/rickshaw" + std::to_string(i);
    EXPECT_EQ(inStore[static_cast<std::size_t>(i)], at(path)->getComponent<rk::Renderer>()->mesh)
        << path;
  }
}

}  // namespace
}  // namespace rktest
