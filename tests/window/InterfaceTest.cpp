// The interface as the window draws it, read from pixels of saved frames: fills follow their
// amounts, anchors hold at other window sizes, hidden panels are not drawn,
// named sprites keep their colour.
#include <cmath>
#include <numbers>

#include "tests/window/WindowFixture.h"

namespace rktest {
namespace {

const Rgb kMagenta{255, 0, 255};

bool isMagenta(Rgb c) {
  return c.r > 200 && c.b > 200 && c.g < 60;
}

class InterfaceTest : public WindowTest {
 protected:
  rk::SceneObject* canvas = nullptr;

  // An interface object under the canvas (or `parent`), laid out at the reference 1280 × 720.
  static rk::SceneObject& element(rk::Engine& e, rk::SceneObject& parent, const char* name,
                                  rk::Vec2 anchor, rk::Vec2 position, rk::Vec2 size) {
    rk::SceneObject& o = e.createObject(name, &parent);
    auto& r = o.addComponent<rk::UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.position = position;
    r.size = size;
    return o;
  }
  static rk::Image& magentaImage(rk::SceneObject& o) {
    auto& image = o.addComponent<rk::Image>();
    image.color = {1, 0, 1, 1};
    return image;
  }
  void startWithCanvas(const std::function<void(rk::Engine&, rk::SceneObject&)>& build) {
    startScene([&](rk::Engine& e) {
      canvas = &e.createObject("Canvas");
      canvas->addComponent<rk::Canvas>();
      build(e, *canvas);
    });
  }
};

TEST_F(InterfaceTest, TheFuelGaugesDrawnLengthFollowsItsFillAmount) {
  rk::Image* gauge = nullptr;
  startWithCanvas([&](rk::Engine& e, rk::SceneObject& c) {
    // 200 × 20 pixels at (20, 20) on the 320 × 180 window (a quarter of the reference).
    gauge = &magentaImage(element(e, c, "fuel", {0, 0}, {80, 80}, {800, 80}));
    gauge->sprite = "fuelGauge";
    gauge->fillMethod = rk::Image::Fill::Horizontal;
  });
  open();
  struct Case {
    float fill;
    int pixels;  // drawn along the middle row
  };
  for (const Case& c : {Case{1, 200}, Case{0.6f, 120}, Case{0.25f, 50}, Case{0, 0}}) {
    gauge->fillAmount = c.fill;
    gauge->color = {1, 1, 1, 1};  // the gauge's own shading, from red to green
    const Frame f = frames(1, "fill" + std::to_string(static_cast<int>(c.fill * 100)));
    int drawn = 0, last = -1;
    for (int x = 0; x < kWidth; ++x) {
      const Rgb p = f.at(x, 30);
      if (p.r + p.g > 200 && p.b < 100) ++drawn, last = x;  // red, yellow or green, not the sky
    }
    EXPECT_NEAR(drawn, c.pixels, 3) << "fill " << c.fill;
    if (c.pixels > 0) {
      EXPECT_NEAR(last, 20 + c.pixels - 1, 3) << "it grows from the left";
    }
  }
}

TEST_F(InterfaceTest, TheContinueRingsDrawnArcFollowsItsFill) {
  rk::Image* ring = nullptr;
  startWithCanvas([&](rk::Engine& e, rk::SceneObject& c) {
    // 100 pixels across, in the middle of the window.
    ring = &magentaImage(element(e, c, "ring", {0.5f, 0.5f}, {0, 0}, {400, 400}));
    ring->sprite = "ring";
    ring->fillMethod = rk::Image::Fill::Radial;
  });
  open();
  // Whether the band is drawn at `degrees` clockwise from the top.
  const auto drawnAt = [](const Frame& f, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180, radius = 46;
    const int x = static_cast<int>(std::lround(kWidth / 2.f + std::sin(a) * radius));
    const int y = static_cast<int>(std::lround(kHeight / 2.f - std::cos(a) * radius));
    return isMagenta(f.at(x, y));
  };
  // Ends of the arc halfway between the sampled angles (10, 30, 50, ... degrees).
  for (float end : {360.f, 260.f, 140.f, 40.f}) {
    const float fill = end / 360;
    ring->fillAmount = fill;
    const Frame f = frames(1, "fill" + std::to_string(static_cast<int>(fill * 100)));
    for (float degrees = 10; degrees < 360; degrees += 20) {
      const bool inside = degrees < end;
      EXPECT_EQ(drawnAt(f, degrees), inside) << "fill " << fill << " at " << degrees << " degrees";
    }
    EXPECT_EQ(
        f.count(kMagenta, kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20), 0)
        << "a ring, not a disc";
  }
}

TEST_F(InterfaceTest, RaceBadgesDrawInTheirNamedColourAndFacesAsFaces) {
  // The standings swap a white image between "badgeGreen" and "badgeRed": the sprite alone must
  // tell the two apart. 60 pixels across, side by side along the middle of the window.
  startWithCanvas([&](rk::Engine& e, rk::SceneObject& c) {
    int k = 0;
    for (const char* sprite : {"badgeGreen", "badgeRed", "face2"}) {
      rk::SceneObject& o =
          element(e, c, sprite, {0.5f, 0.5f}, {-400.f + 400.f * k++, 0}, {240, 240});
      o.addComponent<rk::Image>().sprite = sprite;
    }
  });
  open();
  const Frame f = frames(1, "badges");
  const int y = kHeight / 2;
  const Rgb green = f.at(60, y), red = f.at(160, y), skin = f.at(260, y - 24);
  EXPECT_GT(green.g, green.r + 80) << "green badge";
  EXPECT_GT(green.g, green.b + 80) << "green badge";
  EXPECT_GT(red.r, red.g + 80) << "red badge";
  EXPECT_GT(red.r, red.b + 80) << "red badge";
  // A skin-coloured disc (warm, not white) with two dark eyes above its middle and a smile below.
  EXPECT_TRUE(skin.r > skin.g && skin.g > skin.b && skin.r - skin.b > 60)
      << skin.r << "," << skin.g << "," << skin.b;
  const auto dark = [](Rgb c) { return c.r + c.g + c.b < 200; };
  for (int eyeX : {260 - 10, 260 + 10})
    EXPECT_TRUE(dark(f.at(eyeX, y - 6))) << "an eye at " << eyeX;
  EXPECT_TRUE(dark(f.at(260, y + 15))) << "the smile";
  EXPECT_FALSE(dark(f.at(260, y))) << "between eyes and smile, skin";
}

TEST_F(InterfaceTest, ACornerAnchoredButtonStaysInItsCornerAtEveryWindowSize) {
  startWithCanvas([&](rk::Engine& e, rk::SceneObject& c) {
    rk::SceneObject& b = element(e, c, "cameraBtn", {1, 1}, {-40, -40}, {160, 120});
    magentaImage(b);
    b.addComponent<rk::Button>();
  });
  struct Case {
    int width, height;
    float scale;  // the canvas's: the reference just fits
  };
  for (const Case& c : {Case{320, 180, 0.25f}, Case{390, 180, 0.25f}, Case{480, 360, 0.375f}}) {
    open(c.width, c.height);
    const Frame f = frames(1, std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_EQ(f.width, c.width);
    const int right = c.width - static_cast<int>(40 * c.scale);
    const int bottom = c.height - static_cast<int>(40 * c.scale);
    const int w = static_cast<int>(160 * c.scale), h = static_cast<int>(120 * c.scale);
    EXPECT_EQ(f.count(kMagenta, right - w + 1, bottom - h + 1, right - 1, bottom - 1),
              (w - 2) * (h - 2))
        << c.width << "x" << c.height << ": filling its rectangle";
    EXPECT_EQ(f.count(kMagenta, 0, 0, c.width, c.height), w * h) << "and nowhere else";
    view.reset();
  }
}

TEST_F(InterfaceTest, AHiddenPanelAndWhatItHoldsAreNotDrawn) {
  rk::SceneObject* panel = nullptr;
  rk::Image* backdrop = nullptr;
  startWithCanvas([&](rk::Engine& e, rk::SceneObject& c) {
    panel = &e.createObject("failPanel", &c);
    backdrop = &magentaImage(*panel);  // the whole screen
    rk::SceneObject& label = element(e, *panel, "level", {0.5f, 0.5f}, {0, 0}, {600, 200});
    auto& text = label.addComponent<rk::Text>();
    text.text = "Level failed";
    text.fontSize = 100;
  });
  open();
  const auto magenta = [](const Frame& f) { return f.count(kMagenta, 0, 0, kWidth, kHeight); };
  const auto white = [](const Frame& f) {
    return f.count({255, 255, 255}, kWidth / 2 - 75, kHeight / 2 - 25, kWidth / 2 + 75,
                   kHeight / 2 + 25, 30);
  };
  const Frame shown = frames(2, "shown");
  EXPECT_GT(magenta(shown), kWidth * kHeight * 8 / 10);
  EXPECT_GT(white(shown), 150) << "the label's letters";
  panel->setActive(false);
  const Frame hidden = frames(1, "hidden");
  EXPECT_EQ(magenta(hidden), 0);
  EXPECT_EQ(white(hidden), 0);
  panel->setActive(true);
  canvas->getComponent<rk::Canvas>()->setEnabled(false);
  EXPECT_EQ(magenta(frames(1, "canvasOff")), 0);
  canvas->getComponent<rk::Canvas>()->setEnabled(true);
  backdrop->setEnabled(false);
  const Frame imageOff = frames(1, "imageOff");
  EXPECT_EQ(magenta(imageOff), 0);
  EXPECT_GT(white(imageOff), 150) << "the label stays";
}

}  // namespace
}  // namespace rktest
