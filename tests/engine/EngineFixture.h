#pragma once
// A headless engine with an in-memory store and a one-line way to build and start a scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "platform/Engine.h"

namespace rktest {

class EngineTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  rk::HeadlessRunner runner{engine, 0.25};  // coarse frames keep the arithmetic exact

  void startScene(std::function<void(rk::Engine&)> build, const std::string& name = "test") {
    engine.scenes().add(name, std::move(build));
    ASSERT_TRUE(engine.start(name));
  }
};

// Records every hook it receives as "<name>.<hook>" into a shared journal.
class Probe : public rk::Behaviour {
  RK_COMPONENT(Probe)
 public:
  std::string name;
  std::vector<std::string>* journal = nullptr;
  std::function<void(Probe&)> onFrameDo;  // optional extra work inside onFrame

  void onCreate() override { note("create"); }
  void onShow() override { note("show"); }
  void onHide() override { note("hide"); }
  void onStart() override { note("start"); }
  void onFrame() override {
    note("frame");
    if (onFrameDo) onFrameDo(*this);
  }
  void onDestroy() override { note("destroy"); }
  void ping() { note("ping"); }

 private:
  void note(const char* hook) {
    if (journal) journal->push_back(name + "." + hook);
  }
};

inline Probe& addProbe(rk::SceneObject& o, std::string name, std::vector<std::string>& journal) {
  auto& p = o.addComponent<Probe>();
  p.name = std::move(name);
  p.journal = &journal;
  return p;
}

}  // namespace rktest
