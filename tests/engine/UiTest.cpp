// Interface layout on screens of different sizes, and which button a tap at a point reaches.
#include <gmock/gmock.h>

#include "platform/Ui.h"
#include "tests/CaseName.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;

// Anchors are fractions of the parent and the pivot a fraction of the rectangle itself, with y
// growing downwards, so {1, 0} is the top-right corner. Where the two anchors differ, size is
// added to the span between them, so {0, 0} fills it. The calls below fill the fields by position,
// so their order matters.
struct RectSpec {
  rk::Vec2 anchorMin, anchorMax, pivot, position, size;
};
constexpr rk::Vec2 kCentre{0.5f, 0.5f};

// On a 1280 x 720 canvas: a button over the whole screen, two overlapping buttons left of the
// centre, a hidden one and a non-interactable one over them, a button pinned to the top-right
// corner and a panel in the bottom-left corner holding a stretched button.
class HitTest : public EngineTest {
 protected:
  std::vector<std::string> journal;
  rk::Ref<rk::SceneObject> canvas;

  // Siblings are made from bottom to top, because a later one covers an earlier one. Reordering
  // them changes the names the tests expect.
  void SetUp() override {
    startScene([&](rk::Engine& e) {
      canvas = e.createObject("Canvas");
      canvas->addComponent<rk::Canvas>().referenceResolution = {1280, 720};
      button("back", *canvas, {{0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0}});
      // Its centre is at x 640 - 200 = 440, so it spans x 290 to 590 and y 310 to 410. The next
      // button, centred at 540, spans x 390 to 690, and the two share 390 to 590.
      button("left", *canvas, {kCentre, kCentre, kCentre, {-200, 0}, {300, 100}});
      button("right", *canvas, {kCentre, kCentre, kCentre, {-100, 0}, {300, 100}});
      button("hidden", *canvas, {kCentre, kCentre, kCentre, {-100, 0}, {300, 100}})
          .setActive(false);
      button("locked", *canvas, {kCentre, kCentre, kCentre, {-100, 0}, {300, 100}})
          .getComponent<rk::Button>()
          ->interactable = false;
      // The pivot is the button's own top-right corner, held at (1270, 10), so it spans x 1170 to
      // 1270 and y 10 to 60.
      button("corner", *canvas, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}});
      auto& panel = rectObject("panel", *canvas, {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {400, 200}});
      // The panel spans x 20 to 420 and y 500 to 700. The button is 400 - 40 = 360 wide around the
      // centre (220, 600), so it spans x 40 to 400 and y 570 to 630.
      button("ok", panel, {{0, 0.5f}, {1, 0.5f}, kCentre, {0, 0}, {-40, 60}});
    });
  }

  rk::SceneObject& rectObject(const std::string& name, rk::SceneObject& parent, const RectSpec& s) {
    auto& o = engine.createObject(name, &parent);
    auto& r = o.addComponent<rk::UiRect>();
    r.anchorMin = s.anchorMin;
    r.anchorMax = s.anchorMax;
    r.pivot = s.pivot;
    r.position = s.position;
    r.size = s.size;
    return o;
  }

  rk::SceneObject& button(const std::string& name, rk::SceneObject& parent, const RectSpec& s) {
    auto& o = rectObject(name, parent, s);
    auto& b = o.addComponent<rk::Button>();
    // The probe records its name and the step, as in "right.ping", which ties a press to its
    // button.
    b.target = addProbe(o, name, journal);
    b.step = "ping";
    return o;
  }

  std::string nameAt(rk::Vec2 point, rk::Vec2 screen) const {
    const auto b = rk::buttonAt(engine, point, screen);
    return b ? b->object().name() : "(none)";
  }
};

// The point is in pixels of the given screen, not in canvas units.
struct HitCase {
  const char* label;
  rk::Vec2 screen, point;
  const char* expected;
};

// On the 2560 x 1080 screen a scale of 1.5, taken from the height, puts "left" at x 755 to 1205
// and "right" from 905 on, so x 800 meets only "left". A scale of 2, taken from the width, would
// start "right" at 780 and let it win.
const HitCase kHits[] = {
    {"left alone", {1280, 720}, {300, 360}, "left"},
    {"overlap: the later sibling is on top", {1280, 720}, {500, 360}, "right"},
    {"hidden and non-interactable on top are passed over", {1280, 720}, {680, 360}, "right"},
    {"nothing else there: the full-screen button", {1280, 720}, {640, 600}, "back"},
    {"right edge belongs to the button", {1280, 720}, {690, 360}, "right"},
    {"off the screen", {1280, 720}, {-5, -5}, "(none)"},
    {"corner at the reference size", {1280, 720}, {1200, 30}, "corner"},
    {"corner scaled by 1.5", {1920, 1080}, {1800, 50}, "corner"},
    {"old corner place on the larger screen", {1920, 1080}, {1200, 30}, "back"},
    {"corner on a wider screen stays in the corner", {2560, 1080}, {2500, 50}, "corner"},
    {"centre buttons keep to the centre of a wider screen", {2560, 1080}, {800, 540}, "left"},
    {"child stretched across its anchored panel", {1280, 720}, {100, 600}, "ok"},
    {"panel margin without a button", {1280, 720}, {30, 600}, "back"},
};

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class HitTable : public HitTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTable, FindsTheTopUsableButtonUnderThePoint) {
  const HitCase& c = GetParam();
  EXPECT_EQ(nameAt(c.point, c.screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Points, HitTable, ::testing::ValuesIn(kHits),
                         [](const auto& param) { return caseName(param.param.label); });

TEST_F(HitTest, ATapAtAPointPressesTheButtonThroughItsObject) {
  // ElementsAre wants the exact entries, so the journal must hold nothing from before the taps.
  journal.clear();
  EXPECT_TRUE(rk::tapAt(engine, {500, 360}, {1280, 720}));
  EXPECT_FALSE(rk::tapAt(engine, {-5, -5}, {1280, 720}));
  EXPECT_THAT(journal, ElementsAre("right.ping"));
}

// Both buttons cover the same place as "right" and were made after it, "locked" last, so each
// change moves the answer one button up.
TEST_F(HitTest, ButtonsShownOrMadeInteractableLaterTakeTheTop) {
  engine.findByPath("Canvas/hidden")->setActive(true);
  EXPECT_EQ(nameAt({500, 360}, {1280, 720}), "hidden");
  engine.findByPath("Canvas/locked")->getComponent<rk::Button>()->interactable = true;
  EXPECT_EQ(nameAt({500, 360}, {1280, 720}), "locked");
  canvas->setActive(false);
  EXPECT_EQ(nameAt({500, 360}, {1280, 720}), "(none)") << "a hidden canvas hides its buttons";
}

TEST_F(HitTest, AButtonPlaysItsSoundWithOrWithoutAStep) {
  auto& horn = engine.createObject("horn").addComponent<rk::AudioSource>();
  horn.clip = "horn";
  auto& soundOnly = rectObject("hornBtn", *canvas, {kCentre, kCentre, kCentre, {0, 0}, {50, 50}})
                        .addComponent<rk::Button>();
  soundOnly.sound = &horn;
  journal.clear();
  EXPECT_TRUE(soundOnly.press());
  EXPECT_TRUE(horn.isPlaying());
  horn.stop();

  auto both = engine.findByPath("Canvas/corner")->getComponent<rk::Button>();
  both->sound = &horn;
  EXPECT_TRUE(both->press());
  EXPECT_TRUE(horn.isPlaying());
  // The count is one press of each button; the stop between them does not reset it.
  EXPECT_EQ(horn.playCount(), 2) << "each press plays it again from the start";
  EXPECT_THAT(journal, ElementsAre("corner.ping"));

  horn.stop();
  auto hidden = engine.findByPath("Canvas/hidden")->getComponent<rk::Button>();
  hidden->sound = &horn;
  // This button has a target and a step too, so it is being inactive that refuses the press.
  EXPECT_FALSE(hidden->press());
  EXPECT_FALSE(horn.isPlaying()) << "a hidden button plays nothing";

  // This button was given no target, so without its sound a press has nothing to do.
  soundOnly.sound = {};
  EXPECT_FALSE(soundOnly.press()) << "wired to nothing";
  EXPECT_TRUE(engine.log().contains("wired to no live behaviour"));
}

TEST_F(HitTest, RectanglesFollowTheScreenSize) {
  const auto ok = engine.findByPath("Canvas/panel/ok");
  const auto at720 = rk::screenRect(*ok, {1280, 720});
  ASSERT_TRUE(at720);
  EXPECT_EQ(at720->min, rk::Vec2(40, 570));
  EXPECT_EQ(at720->size, rk::Vec2(360, 60));
  // This is twice the reference size both ways, so position and size double exactly.
  const auto at1440 = rk::screenRect(*ok, {2560, 1440});
  ASSERT_TRUE(at1440);
  EXPECT_EQ(at1440->min, rk::Vec2(80, 1140));
  EXPECT_EQ(at1440->size, rk::Vec2(720, 120));
  EXPECT_EQ(rk::screenRect(*canvas, {800, 600})->size, rk::Vec2(800, 600));
  EXPECT_FALSE(rk::screenRect(engine.createObject("loose"), {1280, 720})) << "on no canvas";
}

}  // namespace
}  // namespace rktest
