// Loading a generated scene of 20,000 objects: 2,000 placements of a ten-object prefab with
// colliders, renderers, lights, sounds and references, as a level file would hold them.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/SqliteStore.h"
#include "engine/scene/SceneFileSource.h"
#include "engine/scene/SceneLoader.h"
#include "platform/Engine.h"

namespace {

constexpr int kPlacements = 2000;  // ten objects each

std::string generatedScene() {
  using nlohmann::json;
  json block = {
      {"name", "block"},
      {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}}}}};
  for (int i = 0; i < 9; ++i)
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
  for (int i = 0; i < kPlacements; ++i)
    scene["objects"].push_back({{"prefab", "block"},
                                {"name", "block" + std::to_string(i)},
                                {"transform", {{"position", {i % 50, 0, i / 50}}}},
                                {"overrides", {{"part3#Light", {{"intensity", 2}}}}}});
  return scene.dump();
}

rk::scene::FileReader memoryReader(std::string text) {
  return
      [text = std::move(text)](const std::string&) -> std::optional<std::string> { return text; };
}

// Reading and checking only: parse, expand, bind, resolve, contracts.
void BM_PrepareScene20k(benchmark::State& state) {
  const rk::scene::SceneLoader loader(memoryReader(generatedScene()));
  for (auto _ : state) {
    auto result = loader.load("bench.json");
    if (!result.plan) state.SkipWithError("the generated scene has errors");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kPlacements * 10);
}

// The whole load as the game sees it: prepare, unload the previous scene, build the new one.
void BM_LoadScene20k(benchmark::State& state) {
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  engine.scenes().add("bench", std::make_shared<rk::scene::SceneFileSource>(
                                   "bench.json", memoryReader(generatedScene())));
  for (auto _ : state) {
    if (!engine.start("bench")) state.SkipWithError("the generated scene did not load");
  }
  state.SetItemsProcessed(state.iterations() * kPlacements * 10);
}

BENCHMARK(BM_PrepareScene20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene20k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
