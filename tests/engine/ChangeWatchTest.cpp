// The engine's report of changes to watched objects, which the physics step relies on to look
// only at the colliders that may have changed.
#include <gmock/gmock.h>

#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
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
  engine.watchChanges(*other);
  take();
  engine.destroy(rk::Ref<rk::SceneObject>(holder));
  other->transform().setPosition({1, 0, 0});
  runner.frame();  // the destroy happens at the end of the frame
  take();
  EXPECT_THAT(objects, ElementsAre(other));
  EXPECT_THAT(destroyed, ElementsAre(probe));
}

// The physics step compares the list with the last one: it holds each object once, in the order
// of their first change, however long it grew, and an object listed when nobody took the changes
// any more is listed again once somebody does.
TEST_F(ChangeWatchTest, ListsEachObjectOnceInTheOrderOfItsFirstChange) {
  std::vector<rk::SceneObject*> many;
  for (int i = 0; i < 40; ++i) {
    many.push_back(&engine.createObject("many"));
    engine.watchChanges(*many.back());
  }
  take();
  for (int pass = 0; pass < 2; ++pass)
    for (auto it = many.rbegin(); it != many.rend(); ++it)
      (*it)->transform().setPosition({1, 0, 0});
  take();
  EXPECT_THAT(objects, ElementsAreArray(many.rbegin(), many.rend()));

  holder->transform().setPosition({1, 0, 0});
  engine.stopWatchingChanges();
  engine.watchChanges(*watched);
  many[3]->transform().setPosition({2, 0, 0});
  holder->transform().setPosition({2, 0, 0});
  take();
  EXPECT_THAT(objects, ElementsAre(many[3], holder));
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
