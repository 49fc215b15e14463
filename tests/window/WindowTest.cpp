// The window under a virtual display: what is drawn, read from pixels of saved frames, and the
// keyboard driving the rickshaw. CTest starts Xvfb for these (tests/window/xvfb.sh).
#include "tests/window/WindowFixture.h"

namespace rktest {
namespace {

TEST_F(WindowTest, TheSkyFollowsTheRenderSettingsWhenTheyChange) {
  std::shared_ptr<rk::Material> sky = material({});
  startScene([&](rk::Engine& e) {
    addCamera(e, {0, 2, 0}, {-60, 0, 0});  // looking up into the sky
    sky->colors["_Tint"] = {0.9f, 0.1f, 0.1f, 1};
    e.renderSettings().skybox = sky;
  });
  open();
  Frame red = frames(2, "red");
  EXPECT_EQ(red.count({230, 25, 25}, 0, 0, kWidth, kHeight / 3), kWidth * kHeight / 3);
  sky->colors["_Tint"] = {0.1f, 0.8f, 0.2f, 1};
  Frame green = frames(1, "green");
  EXPECT_EQ(green.count({25, 204, 51}, 0, 0, kWidth, kHeight / 3), kWidth * kHeight / 3);
  // Night: the same tint, blended towards dark.
  sky->floats["_Blend"] = 1;
  Frame night = frames(1, "night");
  const Rgb top = night.at(kWidth / 2, 2);
  EXPECT_LT(top.g, 40) << top.r << " " << top.g << " " << top.b;
}

TEST_F(WindowTest, AHiddenObjectOrDisabledRendererIsNotDrawn) {
  rk::SceneObject* box = nullptr;
  rk::Renderer* renderer = nullptr;
  startScene([&](rk::Engine& e) {
    addCamera(e, {0, 1, -5}, {0, 0, 0});
    box = &place(e, "brightBox", {0, 1, 0});
    box->transform().setLocalScale({2, 2, 2});
    renderer = &box->addComponent<rk::Renderer>();
    renderer->mesh = "box";
    renderer->material = material({1, 0, 1, 1});
    e.renderSettings().ambientLight = {1, 1, 1, 1};
    e.renderSettings().meshes["box"].primitive = "cube";
  });
  open();
  const auto inMiddle = [&](const Frame& f) {
    return f.countWhere([](Rgb c) { return c.r > 90 && c.b > 90 && c.g < 30; },  // magenta
                        kWidth / 2 - 10, kHeight / 2 - 10, kWidth / 2 + 10, kHeight / 2 + 10);
  };
  EXPECT_EQ(inMiddle(frames(2, "shown")), 400);
  box->setActive(false);
  EXPECT_EQ(inMiddle(frames(1, "hidden")), 0);
  box->setActive(true);
  renderer->setEnabled(false);
  EXPECT_EQ(inMiddle(frames(1, "disabled")), 0);
  renderer->setEnabled(true);
  EXPECT_EQ(inMiddle(frames(1, "again")), 400);
}

// A grey floor seen from above at night, a spot light pointing down at its left half: the left
// half is lit and the right half, outside the cone, is not; lights off, both are dark.
TEST_F(WindowTest, ASpotLightLightsWhatIsInItsConeOnly) {
  rk::Light* spot = nullptr;
  startScene([&](rk::Engine& e) {
    addCamera(e, {0, 10, 0}, {90, 0, 0});  // straight down
    rk::SceneObject& floor = place(e, "floor", {0, 0, 0});
    floor.transform().setLocalScale({30, 0.2f, 30});
    auto& r = floor.addComponent<rk::Renderer>();
    r.mesh = "box";
    r.material = material({0.6f, 0.6f, 0.6f, 1});
    e.renderSettings().meshes["box"].primitive = "cube";
    e.renderSettings().ambientLight = {0.05f, 0.05f, 0.05f, 1};
    rk::SceneObject& lamp = place(e, "lamp", {-5, 3, 0});
    lamp.transform().setEulerAngles({90, 0, 0});
    spot = &lamp.addComponent<rk::Light>();
    spot->kind = rk::Light::Kind::Spot;
    spot->spotAngle = 60;
    spot->range = 10;
    spot->intensity = 1;
  });
  open();
  const auto mean = [](const Frame& f, int x0, int x1) {
    const int y0 = kHeight / 2 - 8, y1 = kHeight / 2 + 8;
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += f.at(x, y).g;
    return sum / ((x1 - x0) * (y1 - y0));
  };
  Frame lit = frames(2, "lit");
  spot->intensity = 0;
  Frame dark = frames(1, "dark");
  // Where the lamp points (5 m left of the middle: about a quarter of the way across), and as far
  // to the right, beyond its cone (1.7 m across on the floor).
  const int under = kWidth / 4, beyond = kWidth * 3 / 4;
  EXPECT_GT(mean(lit, under - 8, under + 8), mean(dark, under - 8, under + 8) + 50);
  EXPECT_NEAR(mean(lit, beyond - 8, beyond + 8), mean(dark, beyond - 8, beyond + 8), 2);
}

TEST_F(WindowTest, TheRouteLineShowsOnTheMiniMapAndNotInTheMainView) {
  rk::SceneObject* canvas = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    addRickshaw(e, {0, 0.3f, 0});
    addCamera(e, {0, 8, -12}, {35, 0, 0});  // looking down the road the line runs along
    rk::SceneObject& line = place(e, "path", {0, 0, 0}, "path");
    line.setLayer("MiniMap");
    auto& l = line.addComponent<rk::LineRenderer>();
    l.startWidth = l.endWidth = 6;
    l.positions = {{0, 0, -20}, {0, 0, 0}, {0, 0, 30}};
    l.material = material({0, 1, 1, 1});
    canvas = &e.createObject("MiniMapCanvas");
    canvas->addComponent<rk::Canvas>();
    canvas->addComponent<rk::MiniMap>().viewSize = 80;
  });
  open();
  const Rgb cyan{0, 255, 255};
  const int map = static_cast<int>(kHeight * 0.3f) + 8;  // the corner, frame and margin included
  Frame f = frames(3, "shown");
  EXPECT_GT(f.count(cyan, kWidth - map, 0, kWidth, map, 20), 100) << "on the mini-map";
  EXPECT_EQ(f.count(cyan, 0, map, kWidth, kHeight, 20), 0) << "in the main view";
  canvas->getComponent<rk::Canvas>()->setEnabled(false);
  Frame off = frames(1, "canvasOff");
  EXPECT_EQ(off.count(cyan, 0, 0, kWidth, kHeight, 20), 0) << "with the mini-map's canvas off";
}

// The driven rickshaw's marker on the mini-map: at the map's middle, its tip the way the rickshaw
// faces (the map has north, +Z, up and east, +X, to the right).
struct MarkerCase {
  const char* label;
  float yaw;
  int right, down;  // where the tip points on the map
};

class MiniMapMarker : public WindowTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MiniMapMarker, PointsTheWayTheRickshawFaces) {
  const MarkerCase& c = GetParam();
  startScene([&](rk::Engine& e) {
    addGround(e);
    addRickshaw(e, {0, 0.3f, 0}).transform().setEulerAngles({0, c.yaw, 0});
    addCamera(e, {0, 8, -12}, {35, 0, 0});
    auto& canvas = e.createObject("MiniMapCanvas");
    canvas.addComponent<rk::Canvas>();
    auto& map = canvas.addComponent<rk::MiniMap>();
    map.viewSize = 40;
    map.screenSize = 0.9f;  // a big map: the marker is a share of it
  });
  const int w = 1280, h = 720;
  open(w, h);
  Frame f = frames(3, c.label);
  // The corner: 0.9 of the height square, a 40th of the height from the top and right edges.
  const int size = h * 9 / 10, margin = h / 40;
  const int x0 = w - margin - size, y0 = margin, x1 = w - margin, y1 = margin + size;
  const float cx = (x0 + x1) / 2.f, cy = (y0 + y1) / 2.f;
  float reach[4] = {0, 0, 0, 0};  // right, left, down, up of the middle
  int yellow = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = f.at(x, y);
      if (p.r < 200 || p.g < 150 || p.b > 80) continue;
      ++yellow;
      reach[0] = std::max(reach[0], x - cx), reach[1] = std::max(reach[1], cx - x);
      reach[2] = std::max(reach[2], y - cy), reach[3] = std::max(reach[3], cy - y);
    }
  EXPECT_GT(yellow, 500) << "the marker is drawn";
  const float across = c.right * (reach[0] - reach[1]), along = c.down * (reach[2] - reach[3]);
  EXPECT_GT(across + along, 8) << "its tip reaches farther on the side it points to";
  EXPECT_LT(std::max({reach[0], reach[1], reach[2], reach[3]}), 45) << "at the middle";
}

const MarkerCase kMarkerCases[] = {
    {"north", 0, 0, -1}, {"east", 90, 1, 0}, {"south", 180, 0, 1}, {"west", 270, -1, 0}};
INSTANTIATE_TEST_SUITE_P(Headings, MiniMapMarker, ::testing::ValuesIn(kMarkerCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(WindowTest, TheLensFilterChangesThePictureOnlyWhileEnabled) {
  rk::LensFilter* lens = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    rk::Camera& cam = addCamera(e, {0, 3, -10}, {10, 0, 0});
    lens = &cam.object().addComponent<rk::LensFilter>();
    lens->setEnabled(false);
    for (int i = -3; i <= 3; ++i) {
      rk::SceneObject& post = place(e, "post", {static_cast<float>(i) * 3, 1, 5});
      auto& r = post.addComponent<rk::Renderer>();
      r.mesh = "box";
      r.material = material({i % 2 ? 1.f : 0.1f, 0.3f, i % 2 ? 0.1f : 1.f, 1});
    }
  });
  open();
  const auto difference = [](const Frame& a, const Frame& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return static_cast<double>(sum) / static_cast<double>(a.rgb.size());
  };
  const Frame before = frames(2, "off");
  const Frame stillOff = frames(1, "stillOff");
  EXPECT_EQ(difference(before, stillOff), 0);
  lens->setEnabled(true);
  const Frame on = frames(1, "on");
  EXPECT_GT(difference(before, on), 2.0);
  lens->setEnabled(false);
  EXPECT_EQ(difference(before, frames(1, "offAgain")), 0);
}

TEST_F(WindowTest, HeldKeysDriveTheRickshawForwardAndTurnIt) {
  rk::VehicleController* car = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    car = &addRickshaw(e, {0, 0.3f, 0});
    addCamera(e, {0, 5, -10}, {20, 0, 0});
  });
  open();
  frames(50, "settled");  // on its springs
  const Vec3 start = car->transform().position();
  pushKey(SDLK_UP, true);
  frames(50, "throttle");  // one second held
  const Vec3 moved = car->transform().position();
  EXPECT_GT(moved.z - start.z, 1.0f) << "forward along +Z";
  EXPECT_LT(std::abs(moved.x - start.x), 0.3f);
  EXPECT_GT(car->controls.throttle, 0.99f);
  const float heading = car->transform().eulerAngles().y;
  pushKey(SDLK_d, true);  // steering right, throttle still held
  frames(50, "steering");
  const float turned = std::fmod(car->transform().eulerAngles().y - heading + 360.f, 360.f);
  EXPECT_GT(turned, 10.f);
  EXPECT_LT(turned, 180.f) << "to the right";
  pushKey(SDLK_UP, false);
  pushKey(SDLK_d, false);
  frames(1, "released");
  EXPECT_EQ(car->controls.throttle, 0);
  EXPECT_EQ(car->controls.steering, 0);
}

TEST_F(WindowTest, TheWheelViewsCameraSitsAtTheDriversSeat) {
  rk::VehicleController* car = nullptr;
  rk::FollowCamera* follow = nullptr;
  startScene([&](rk::Engine& e) {
    addGround(e);
    car = &addRickshaw(e, {5, 0.3f, 2});
    car->transform().setEulerAngles({0, 90, 0});
    rk::SceneObject& cam = place(e, "followCamera", {0, 3, -6});
    cam.addComponent<rk::Camera>();
    follow = &cam.addComponent<rk::FollowCamera>();
    follow->mode = rk::FollowCamera::Mode::WheelView;
  });
  open();
  frames(10, "wheelView");
  const auto& drawn = view->renderer().lastFrame().camera;
  const Vec3 seat = Vec3(car->transform().localToWorld() * rk::Vec4(follow->wheelViewOffset, 1));
  EXPECT_LT(distance(drawn.position, seat), 0.05f);
  const Vec3 looking = drawn.rotation * rk::kForward;
  EXPECT_GT(glm::dot(looking, car->transform().forward()), 0.99f);
  follow->mode = rk::FollowCamera::Mode::ThirdPerson;
  frames(60, "thirdPerson");
  EXPECT_GT(distance(view->renderer().lastFrame().camera.position, car->transform().position()),
            4.f);
}

}  // namespace
}  // namespace rktest
