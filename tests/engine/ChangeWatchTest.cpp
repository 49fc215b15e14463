// The engine's report of changes to watched objects, which the physics step relies on to look
// only at the colliders that may have changed.
#include <gmock/gmock.h>

#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class ChangeWatchTest : public EngineTest {
 protected:
  rk::SceneObject *holder = nullptr, *watched = nullptr, *other = nullptr;
  std::vector<rk::SceneObject*> objects;
  std::vector<rk::ObjectId> destroyed;

  void SetUp() override {
    startScene([&](rk::Engine& e) {
      holder = &e.createObject("holder");
      watched = &e.createObject("watched", holder);
      other = &e.createObject("other");
    });
    engine.watchChanges(*watched);
    take();
  }
  void take() { engine.takeChanges(objects, destroyed); }
};

TEST_F(ChangeWatchTest, ReportsEachKindOfChangeOnceAndOnlyForWatchedObjects) {
  holder->transform().setPosition({1, 0, 0});  // the object that moved, twice
  holder->transform().setPosition({2, 0, 0});
  other->transform().setPosition({1, 0, 0});
  take();
  EXPECT_THAT(objects, ElementsAre(holder));
  take();
  EXPECT_THAT(objects, IsEmpty()) << "each change is handed over once";

  holder->setActive(false);  // both flip
  take();
  EXPECT_THAT(objects, UnorderedElementsAre(holder, watched));

  auto& probe = watched->addComponent<Probe>();
  take();
  probe.setEnabled(false);
  take();
  EXPECT_THAT(objects, ElementsAre(watched));

  watched->setParent(other);
  take();
  EXPECT_THAT(objects, ElementsAre(watched));
  other->transform().setPosition({3, 0, 0});  // its new parent's moves count from now on
  take();
  EXPECT_THAT(objects, ElementsAre(other));
}

TEST_F(ChangeWatchTest, ADestroyedObjectIsNotHandedOverButItsComponentsAreById) {
  const rk::ObjectId probe = watched->addComponent<Probe>().id();
  take();
  engine.destroy(rk::Ref<rk::SceneObject>(holder));
  runner.frame();  // the destroy happens at the end of the frame
  take();
  EXPECT_THAT(objects, IsEmpty());
  EXPECT_THAT(destroyed, ElementsAre(probe));
}

TEST_F(ChangeWatchTest, NothingIsKeptOnceNobodyTakesTheChanges) {
  engine.stopWatchingChanges();
  holder->transform().setPosition({1, 0, 0});
  engine.destroy(rk::Ref<rk::SceneObject>(watched));
  runner.frame();
  take();
  EXPECT_THAT(objects, IsEmpty());
  EXPECT_THAT(destroyed, IsEmpty());
}

}  // namespace
}  // namespace rktest
