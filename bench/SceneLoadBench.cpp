// Loading a generated scene of 20,000 / 80,000 objects: 2,000 / 8,000 placements of a ten-object
// prefab with colliders, renderers, lights, sounds and references, as a level file would hold
// them. Beside it, its floor in the same run: parsing the same text and allocating as many bare
// objects and components (the previous ones freed), the least a load of that scene can cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/FloorRatio.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "engine/scene/SceneLoader.h"
#include "platform/Engine.h"
#include "platform/SceneRules.h"

namespace {

constexpr int kPartsPerBlock = 9;  // and the block itself: ten objects a placement

// The layer the generated objects use, as a game would register it.
const rk::SceneRulesRegistrar rules([](rk::SceneRules& r) {
  if (std::find(r.layers.begin(), r.layers.end(), "Default") == r.layers.end())
    r.layers.push_back("Default");
});

std::string generatedScene(std::int64_t placements) {
  using nlohmann::json;
  json block = {
      {"name", "block"},
      {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}}}}};
  for (int i = 0; i < kPartsPerBlock; ++i)
    block["children"].push_back(
        {{"name", "part" + std::to_string(i)},
         {"transform", {{"position", {i, 0, 0}}, {"rotation", {0, 10 * i, 0}}}},
         {"components",
          {{{"type", "Renderer"}, {"mesh", "box"}, {"material", "paint"}},
           {{"type", "Light"}, {"intensity", 0.5}, {"color", {1, 0.9, 0.8}}},
           {{"type", "AudioSource"}, {"clip", "hum"}, {"volume", 0.25}}}}});
  block["children"][0]["components"].push_back(
      {{"type", "Button"}, {"target", nullptr}, {"interactable", false}});
  json scene = {{"scene", "bench"},
                {"assets",
                 {{"textures", {{"paint", {{"file", "paint.png"}}}}},
                  {"materials", {{"paint", {{"mainTexture", "paint"}}}}},
                  {"audioClips", {{"hum", {{"file", "hum.ogg"}}}}},
                  {"meshes", {{"box", {{"primitive", "cube"}}}}}}},
                {"prefabs", {{"block", block}}}};
  for (std::int64_t i = 0; i < placements; ++i)
    scene["objects"].push_back({{"prefab", "block"},
                                {"name", "block" + std::to_string(i)},
                                {"transform", {{"position", {i % 50, 0, i / 50}}}},
                                {"overrides", {{"part3#Light", {{"intensity", 2}}}}}});
  return scene.dump();
}

// A file edited between two reads (a space more or less at its end), so that each load reads,
// parses and checks it anew instead of keeping the plan of the last one.
rk::scene::FileReader editedReader(std::string text) {
  return [text = std::move(text),
          edits = 0](const std::string&) mutable -> std::optional<std::string> {
    return ++edits % 2 ? text : text + " ";
  };
}

rk::scene::FileReader memoryReader(std::string text) {
  return
      [text = std::move(text)](const std::string&) -> std::optional<std::string> { return text; };
}

void perObject(benchmark::State& state) {
  const auto objects = state.range(0) * (kPartsPerBlock + 1);
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["objects"] = static_cast<double>(objects);
}

// The floor: the same text parsed, and as many separately allocated objects (a name, a pose, a
// list of components) and components of three kinds, the previous load's freed first.
struct FloorComponent {
  virtual ~FloorComponent() = default;
  float value = 0;
};
struct FloorRenderer final : FloorComponent {
  std::string mesh, material;
};
struct FloorLight final : FloorComponent {
  float color[4] = {1, 1, 1, 1};
};
struct FloorObject {
  std::string name;
  float position[3] = {0, 0, 0};
  FloorObject* parent = nullptr;
  std::vector<std::unique_ptr<FloorComponent>> components;
};

// One floor load into `objects`, replacing what it held.
void floorLoad(const std::string& text, std::vector<std::unique_ptr<FloorObject>>& objects) {
  const auto parsed = nlohmann::json::parse(text);
  objects.clear();
  objects.reserve(parsed["objects"].size() * (kPartsPerBlock + 1));
  for (const auto& placement : parsed["objects"]) {
    auto& block = objects.emplace_back(std::make_unique<FloorObject>());
    block->name = placement["name"].get<std::string>();
    block->components.push_back(std::make_unique<FloorComponent>());
    for (int i = 0; i < kPartsPerBlock; ++i) {
      auto& part = objects.emplace_back(std::make_unique<FloorObject>());
      part->name = "part" + std::to_string(i);
      part->parent = block.get();
      part->components.push_back(std::make_unique<FloorRenderer>());
      part->components.push_back(std::make_unique<FloorLight>());
      part->components.push_back(std::make_unique<FloorComponent>());
      if (i == 0) part->components.push_back(std::make_unique<FloorComponent>());
    }
  }
  benchmark::DoNotOptimize(objects.data());
}

double floorSeconds(const std::string& text) {
  std::vector<std::unique_ptr<FloorObject>> objects;
  return rk::bench::medianSeconds([&] { floorLoad(text, objects); });
}

void BM_FloorParseAndAllocate(benchmark::State& state) {
  const std::string text = generatedScene(state.range(0));
  std::vector<std::unique_ptr<FloorObject>> objects;
  for (auto _ : state) floorLoad(text, objects);
  perObject(state);
}

// Reading and checking only: parse, expand, bind, resolve, contracts.
void BM_PrepareScene(benchmark::State& state) {
  const std::string text = generatedScene(state.range(0));
  const rk::scene::SceneLoader loader(memoryReader(text));
  rk::bench::timeAgainstFloor(state, floorSeconds(text), [&] {
    auto result = loader.load("bench.json");
    if (!result.plan) state.SkipWithError("the generated scene has errors");
    benchmark::DoNotOptimize(result);
  });
  perObject(state);
}

// Loads the scene into an engine again and again, each time from what `reader` gives.
void loadRepeatedly(benchmark::State& state, rk::scene::FileReader (*reader)(std::string)) {
  const std::string text = generatedScene(state.range(0));
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  engine.scenes().add("bench",
                      std::make_shared<rk::scene::SceneFileSource>("bench.json", reader(text)));
  rk::bench::timeAgainstFloor(state, floorSeconds(text), [&] {
    if (!engine.start("bench")) state.SkipWithError("the generated scene did not load");
  });
  perObject(state);
}

// The whole load as the game sees it: read, prepare, unload the previous scene, build the new one.
void BM_LoadScene(benchmark::State& state) {
  loadRepeatedly(state, editedReader);
}

// A scene loaded again from the same file (each level of a career): the plan is kept, so this is
// the unload and the build.
void BM_LoadSceneAgain(benchmark::State& state) {
  loadRepeatedly(state, memoryReader);
}

BENCHMARK(BM_FloorParseAndAllocate)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareScene)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSceneAgain)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
