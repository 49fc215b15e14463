// A scene built in code, written out and loaded back, is the same tree with the same fields.
#include <gmock/gmock.h>

#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "engine/scene/SceneWriter.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"
#include "tests/scene/SceneFiles.h"
#include "tests/scene/StandIns.h"

namespace rktest {
namespace {

// Gathers the cases that are easy to lose in writing: siblings of one name, two components of one
// type on an object, a disabled component, an inactive object, an empty reference in a list, and
// one material used in several places.
void buildInCode(rk::Engine& e) {
  auto paint = std::make_shared<rk::Material>();
  paint->name = "paintRed";
  paint->mainTexture = "paint";
  paint->mainTextureOffset = {0.25f, 0.5f};
  paint->colors["_Color"] = {1, 0.1f, 0.2f, 1};
  paint->floats["_Glossiness"] = 0.3f;

  auto& cars = e.createObject("cars");
  for (int i = 0; i < 2; ++i) {  // two siblings of one name: only an id can tell them apart
    auto& car = e.createObject("auto", &cars);
    car.setTag("Player");
    // Gives x = 0 for the first car and 1.5 for the second, so the twins differ and swapping them
    // would be noticed.
    car.transform().setLocalPosition({1.5f * static_cast<float>(i), 0.25f, -3});
    car.transform().setLocalEulerAngles({0, 90, 10});
    car.transform().setLocalScale({2, 2, 2});
    auto& body = car.addComponent<rk::Rigidbody>();
    body.mass = 300;
    body.constraints = rk::kFreezePositionX | rk::kFreezePositionZ;
    car.addComponent<rk::VehicleController>().maxSpeed = 60.5f;
    car.addComponent<rk::Renderer>().material = paint;
    car.addComponent<rk::AudioSource>().clip = "music1";
    // A second source on the same object, told from the first only by its place among the
    // components, its clip and its disabled state.
    auto& horn = car.addComponent<rk::AudioSource>();
    horn.clip = "music2";
    horn.setEnabled(false);
  }
  auto& hud = e.createObject("hud");
  hud.setLayer("UI");
  auto& canvas = hud.addComponent<rk::Canvas>();
  canvas.mode = rk::Canvas::Mode::Camera;
  canvas.referenceResolution = {1920, 1080};
  hud.addComponent<rk::Animator>().states = {"showAnim", "hideAnim"};
  auto& gauge = e.createObject("gauge", &hud);
  gauge.setActive(false);
  auto& place = gauge.addComponent<rk::UiRect>();
  place.anchorMin = {0, 0.25f};
  place.anchorMax = {1, 0.25f};
  place.pivot = {0, 1};
  place.position = {12, -8};
  place.size = {-24, 40};
  auto& image = gauge.addComponent<rk::Image>();
  image.sprite = "gauge";
  image.color = {0.5f, 0.5f, 0, 0.75f};
  auto& menu = e.createObject("menu", &hud);
  menu.addComponent<menuManager>();
  auto& button = e.createObject("level3", &menu).addComponent<rk::Button>();
  button.target = menu.getComponent<menuManager>();
  button.step = "selectLevel";
  button.argument = 2;
  auto& line = e.createObject("route").addComponent<rk::LineRenderer>();
  line.positions = {{0, 0, 0}, {10, 0, 5.5f}};
  line.endWidth = 0.125f;
  auto& g = e.createObject("controller").addComponent<gameplay>();
  g.players = {cars.child(0), cars.child(1), nullptr};
  // The image sits on an inactive object, so the reference must survive even though its target is
  // switched off.
  g.fuelImg = image;
  g.gamePlayAnimator = hud.getComponent<rk::Animator>();
  g.musicClips = {"music0", "music5"};
  // These settings belong to no object, so the tree comparison does not reach them; the test
  // checks them separately.
  e.renderSettings().fogColor = {0.2f, 0.3f, 0.4f, 1};
  e.renderSettings().skybox = paint;
}

// Where a reference points (object path, position among its siblings, component index), so that
// references of two engines can be compared; a material by its contents.
std::string siblingPath(const rk::SceneObject& o) {
  // Both cars have the same path, so the position is what separates them: "cars/auto[0]" and
  // "cars/auto[1]". A root has no parent to search and gets [0]. The search relies on the object
  // being among its parent's children.
  const auto* parent = o.parent().get();
  std::size_t at = 0;
  if (parent)
    while (parent->children()[at].get() != &o) ++at;
  return o.path() + "[" + std::to_string(at) + "]";
}

// Ends each value with ";", so lists of different lengths give different texts; the players built
// above become "cars/auto[0];cars/auto[1];none;". A value that is neither a reference nor a
// material adds just the ";", and its content is compared by the caller.
std::string describe(const rk::FieldValues& values) {
  std::string out;
  for (const auto& v : values) {
    if (const auto* id = std::get_if<rk::ObjectId>(&v)) {
      rk::Object* o = rk::Object::resolve(*id);
      if (auto* so = dynamic_cast<rk::SceneObject*>(o))
        out += siblingPath(*so);
      else if (auto* c = dynamic_cast<rk::Component*>(o)) {
        std::size_t index = 0;
        while (c->object().components()[index].get() != c) ++index;
        // The index is needed because an object may hold two components of one type, as the cars
        // do with their audio sources.
        out += siblingPath(c->object()) + "#" + std::to_string(index);
      } else {
        out += "none";
      }
    } else if (const auto* m = std::get_if<std::shared_ptr<rk::Material>>(&v)) {
      // Colours and floats enter as counts, not values: the paint above, with one of each, gives
      // "paintRed:paint:11".
      out += *m ? (*m)->name + ":" + (*m)->mainTexture + ":" + std::to_string((*m)->colors.size()) +
                      std::to_string((*m)->floats.size())
                : "none";
    }
    out += ";";
  }
  return out;
}

// Walks both trees in step. The sizes are asserted before the loops that index by them, and a
// failed assertion leaves only the current call, so the siblings of a differing object are still
// compared.
void expectSameTree(const rk::SceneObject& a, const rk::SceneObject& b) {
  SCOPED_TRACE(a.path());
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.tag(), b.tag());
  EXPECT_EQ(a.layer(), b.layer());
  EXPECT_EQ(a.activeSelf(), b.activeSelf());
  EXPECT_EQ(a.transform().localPosition(), b.transform().localPosition());
  EXPECT_EQ(a.transform().localScale(), b.transform().localScale());
  // For unit quaternions the dot product is 1 when they are equal, and the tolerance allows for
  // rounding on the way through text. Opposite signs would give -1 and fail, although they
  // describe the same rotation.
  EXPECT_NEAR(glm::dot(a.transform().localRotation(), b.transform().localRotation()), 1.0f, 1e-5f);
  ASSERT_EQ(a.components().size(), b.components().size());
  for (std::size_t i = 0; i < a.components().size(); ++i) {
    const rk::Component& ca = *a.components()[i];
    const rk::Component& cb = *b.components()[i];
    // Both engines share one description per type, so addresses can be compared. It must hold
    // before the loop below, which reads both components through the fields of the first one's
    // type.
    ASSERT_EQ(&ca.type(), &cb.type());
    EXPECT_EQ(ca.enabled(), cb.enabled());
    for (const auto& f : ca.type().fields) {
      SCOPED_TRACE(ca.type().name + "." + f.name);
      // Ids belong to objects of one engine and differ in the other, so references are compared by
      // where they point. Plain values are compared directly further down.
      EXPECT_EQ(describe(f.get(ca)), describe(f.get(cb)));
      const bool plain = f.kind != rk::FieldKind::ObjectRef &&
                         f.kind != rk::FieldKind::ComponentRef &&
                         f.kind != rk::FieldKind::MaterialRef;
      if (plain) {
        EXPECT_EQ(f.get(ca), f.get(cb));
      }
    }
  }
  ASSERT_EQ(a.childCount(), b.childCount());
  for (std::size_t i = 0; i < a.childCount(); ++i) expectSameTree(*a.child(i), *b.child(i));
}

TEST(SceneRoundTripTest, SceneBuiltInCodeLoadsBackAsTheSameTreeAndFields) {
  rk::MemoryStore store;
  rk::Engine original{{.store = &store}};
  original.scenes().add("code", buildInCode);
  ASSERT_TRUE(original.start());
  const std::string text =
      rk::scene::writeScene(original, {.sceneName = "code", .catalog = "catalog.json"}).dump(2);

  SceneFiles files;
  files.add("written.json", text);
  rk::Engine loaded{{.store = &store}};
  // Kept in a variable so that its errors can still be read and printed if the start below fails.
  auto source = std::make_shared<rk::scene::SceneFileSource>("written.json", files.reader());
  loaded.scenes().add("written", source);
  ASSERT_TRUE(loaded.start()) << rk::scene::joinErrors(source->errors()) << "\n" << text;
  // Setting this environment variable, to whatever value, prints the written scene for inspection.
  if (std::getenv("RK_PRINT_SCENE")) std::puts(text.c_str());

  ASSERT_EQ(original.roots().size(), loaded.roots().size());
  for (std::size_t i = 0; i < original.roots().size(); ++i)
    expectSameTree(*original.roots()[i], *loaded.roots()[i]);
  EXPECT_EQ(loaded.renderSettings().fogColor, original.renderSettings().fogColor);
  // Still one material, shared by the sky and both cars.
  EXPECT_EQ(loaded.renderSettings().skybox,
            loaded.findByPath("cars")->child(1)->getComponent<rk::Renderer>()->material);
}

}  // namespace
}  // namespace rktest
