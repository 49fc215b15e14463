/*
 * Keeps scene files as text in a map and hands them to a scene loader through a callback. The
 * constructor stores a catalog of assets and one prefab, which scenes name as "catalog.json". The
 * reader looks up a path and returns its text, or nullopt when the path was not added, so nothing
 * is read from disk. Loading errors can then be turned into strings for the tests to compare or
 * print.
 */
#include "tests/scene/SceneFiles.h"

namespace rktest {

SceneFiles::SceneFiles() {
  add("catalog.json", R"({
    "assets": {
      "textures": {"paint": {"file": "textures/paint.png"}, "ui": {"file": "textures/ui.png"}},
      "sprites": {"gauge": {"texture": "ui"}},
      "materials": {"green": {"mainTexture": "paint", "colors": {"_Color": [0, 1, 0]}}},
      "audioClips": {"music0": {"file": "a0.ogg"}, "music1": {"file": "a1.ogg"},
                     "music2": {"file": "a2.ogg"}, "music3": {"file": "a3.ogg"},
                     "music4": {"file": "a4.ogg"}, "music5": {"file": "a5.ogg"}},
      "animatorStates": {"hud": ["showAnim", "hideAnim"], "gate": ["idle", "gateAnimation"]},
      "fonts": {"main": {"file": "main.ttf"}},
      "meshes": {"box": {"primitive": "cube"}}
    },
    "prefabs": {
      "pickupPoint": {"name": "pickup", "tag": "pickUp",
        "components": [{"type": "BoxCollider", "isTrigger": true}],
        "children": [{"name": "marker", "components": [{"type": "Renderer", "mesh": "box"}]},
                     {"name": "passengerA", "tag": "passenger"},
                     {"name": "passengerB", "tag": "passenger1"}]}
    }
  })");
}

rk::scene::FileReader SceneFiles::reader() const {
  // Captures a copy of the map, so the reader may outlive this object but does not see files added
  // after it was made.
  return [files = files_](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
}

std::vector<std::string> errorLines(const rk::scene::LoadResult& result) {
  std::vector<std::string> out;
  for (const auto& e : result.errors) out.push_back(e.toString());
  return out;
}

}  // namespace rktest
