// Scene files and their catalog, loaded and checked as `rickshaw check` does, with the game's own
// behaviours and scene rules registered.
#include "engine/SqliteStore.h"
#include "engine/scene/SceneLoader.h"
#include "platform/Engine.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzTargets.h"

namespace rk::fuzz {
namespace {

// The engine registers its component types when it is made; one serves every input.
void registerTypes() {
  static rk::MemoryStore store;
  static rk::Engine engine({.store = &store});
}

void check(const std::string& file, const rk::scene::FileReader& reader) {
  registerTypes();
  const rk::scene::SceneLoader loader(reader);
  for (const auto& e : loader.load(file).errors) (void)e.toString();  // what the check prints
}

}  // namespace

int sceneFile(const std::uint8_t* data, std::size_t size) {
  const auto& assets = ShippedAssets::instance();
  const std::string file = assets.folder() + "/scenes/city.json";
  const std::string text = textOf(data, size);
  check(file, assets.readerWith(file, text));
  return 0;
}

int catalogFile(const std::uint8_t* data, std::size_t size) {
  const auto& assets = ShippedAssets::instance();
  const std::string text = textOf(data, size);
  // The example scene is the smallest that takes its prefabs and materials from the catalog.
  check(assets.folder() + "/scenes/example.json",
        assets.readerWith(assets.folder() + "/catalog.json", text));
  return 0;
}

}  // namespace rk::fuzz
