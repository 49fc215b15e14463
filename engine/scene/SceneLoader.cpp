/*
 * Turns scene text into a plan that is ready to build, or into a list of errors. One Load object
 * handles one file: it reads the catalog, then the scene's own assets and prefabs, expands the
 * objects, binds their fields, and finally checks interface, terrain and contract. Each stage uses
 * what earlier ones left in the shared plan, catalog and prefab library, so the order matters.
 * Most problems are only recorded and the load goes on, and finish() releases the plan only if
 * none were.
 */
#include "engine/scene/SceneLoader.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/scene/AssetCatalog.h"
#include "engine/scene/Diagnostics.h"
#include "engine/scene/FieldBinder.h"
#include "engine/scene/InterfaceCheck.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/ObjectExpander.h"
#include "engine/scene/SceneContract.h"
#include "engine/scene/TerrainCheck.h"

namespace rk::scene {
namespace {

// One load's working state: the plan being filled and what has gone wrong so far.
class Load {
 public:
  // The scene's path goes in first, which makes it file 0 in every Place and the base for the
  // catalog's relative path.
  Load(const FileReader& reader, const std::string& path) : reader_(reader), diag_(plan_) {
    plan_.files.push_back(path);
  }

  LoadResult run(JsonFile parsed) {
    if (parsed.error) return fail(*parsed.error);
    const Json& scene = keep(std::move(parsed.root));
    if (!scene.is_object()) {
      diag_.error({0, ""},
                  "expected a scene object at the top of the file, found " + describeJson(scene));
      return finish();
    }
    if (const auto* k =
            unknownKey(scene, {"scene", "catalog", "assets", "prefabs", "render", "objects"}))
      diag_.error({0, pointerTo("", *k)},
                  fmt::format("unknown key {} at the top of the scene", quoted(*k)));
    if (scene.contains("scene")) {
      if (scene["scene"].is_string())
        plan_.sceneName = scene["scene"].get<std::string>();
      else
        diag_.error({0, "/scene"},
                    "expected the scene's name, found " + describeJson(scene["scene"]));
    }
    // An unusable catalog ends the load here; going on would also report the names that were meant
    // to come from it.
    if (scene.contains("catalog") && !readCatalog(scene["catalog"])) return finish();
    readLibrary(scene, 0);
    // Runs once both libraries are in, so the check sees the catalog's assets together with the
    // scene's own.
    catalog_.check(errors_);
    for (auto& e : errors_) diag_.error(std::move(e));
    readObjects(scene);
    FieldBinder binder(plan_, diag_, catalog_);
    // All objects exist by now, so a reference can name one that appears later in the file.
    binder.indexObjects();
    binder.bindAll();
    if (scene.contains("render")) readRender(scene["render"]);
    checkInterface(plan_, diag_);
    checkTerrain(plan_, diag_);
    checkContract(plan_, diag_);
    return finish();
  }

 private:
  // Places hold raw pointers into these documents. Each sits in its own allocation, so neither a
  // growing vector nor moving the plan out in finish() changes its address.
  const Json& keep(Json doc) {
    plan_.documents.push_back(std::make_unique<Json>(std::move(doc)));
    return *plan_.documents.back();
  }

  LoadResult fail(SceneError e) {
    diag_.error(std::move(e));
    return finish();
  }

  bool readCatalog(const Json& ref) {
    if (!ref.is_string()) {
      diag_.error({0, "/catalog"},
                  "expected the path of the asset catalog, found " + describeJson(ref));
      return false;
    }
    // For a scene at scenes/city.json, "../catalog.json" joins to scenes/../catalog.json and
    // normalizes to catalog.json. This works on the text alone and does not touch the disk.
    const auto dir = std::filesystem::path(plan_.files[0]).parent_path();
    const std::string path = (dir / ref.get<std::string>()).lexically_normal().string();
    JsonFile parsed = readJson(path, reader_);
    // The error is placed at the scene's "catalog" key, since the catalog is not yet in the file
    // list; its own message is embedded in the text.
    if (parsed.error) {
      diag_.error({0, "/catalog"}, fmt::format("cannot use the asset catalog {}: {}", quoted(path),
                                               parsed.error->toString()));
      return false;
    }
    // Taken before the push, so it is the index the catalog is about to get: 1, after the scene at
    // 0.
    const int file = static_cast<int>(plan_.files.size());
    plan_.files.push_back(path);
    const Json& catalog = keep(std::move(parsed.root));
    if (!catalog.is_object()) {
      diag_.error({file, ""}, "expected an asset catalog object, found " + describeJson(catalog));
      return false;
    }
    if (const auto* k = unknownKey(catalog, {"assets", "prefabs"}))
      diag_.error(
          {file, pointerTo("", *k)},
          fmt::format("unknown key {}; a catalog holds \"assets\" and \"prefabs\"", quoted(*k)));
    readLibrary(catalog, file);
    return true;
  }

  // The "assets" and "prefabs" of a scene file or of the catalog.
  void readLibrary(const Json& doc, int file) {
    if (doc.contains("assets"))
      catalog_.add(doc["assets"], plan_.files[static_cast<std::size_t>(file)], "/assets", errors_);
    if (!doc.contains("prefabs")) return;
    const Json& prefabs = doc["prefabs"];
    if (!prefabs.is_object()) {
      diag_.error({file, "/prefabs"},
                  "expected an object of named prefabs, found " + describeJson(prefabs));
      return;
    }
    for (auto it = prefabs.begin(); it != prefabs.end(); ++it) {
      const Place place{file, &it.value()};
      // emplace keeps an existing entry. The catalog is read before the scene, so a scene prefab
      // of the same name is reported and does not replace the shared one.
      auto [old, fresh] = prefabs_.emplace(it.key(), PrefabDef{&it.value(), place});
      if (!fresh)
        diag_.error(place,
                    fmt::format("prefab {} is declared twice (first at {}:{})", quoted(it.key()),
                                plan_.files[static_cast<std::size_t>(old->second.place.file)],
                                pointerTo("/prefabs", it.key())));
    }
  }

  void readObjects(const Json& scene) {
    ObjectExpander expander(plan_, diag_, prefabs_);
    // A scene without "objects" is not an error at this point; it just yields no nodes, and the
    // contract rules may still object.
    if (scene.contains("objects")) {
      const Json& objects = scene["objects"];
      if (!objects.is_array()) {
        diag_.error({0, "/objects"},
                    "expected an array of objects, found " + describeJson(objects));
      } else {
        for (std::size_t i = 0; i < objects.size(); ++i)
          expander.expand(objects[i], Place{0, &objects[i]}, -1);
      }
    }
  }

  void readRender(const Json& render) {
    if (!render.is_object()) {
      diag_.error({0, "/render"}, "expected an object, found " + describeJson(render));
      return;
    }
    if (const auto* k = unknownKey(render, {"fogColor", "ambientLight", "skybox"}))
      diag_.error({0, pointerTo("/render", *k)},
                  fmt::format("unknown render setting {}", quoted(*k)));
    // Both colors take the same path. A key that is absent or unreadable leaves its plan entry
    // unset, and instantiate() then keeps the engine's own color.
    for (auto [key, out] :
         {std::pair{"fogColor", &plan_.fogColor}, std::pair{"ambientLight", &plan_.ambientLight}}) {
      if (!render.contains(key)) continue;
      Color c;
      if (auto e = readColor(render[key], c); !e.empty())
        diag_.error({0, pointerTo("/render", key)}, fmt::format("{}: {}", key, e));
      else
        *out = c;
    }
    if (render.contains("skybox")) {
      const Json& sky = render["skybox"];
      // The type test must come first, because reading a non-string as a string throws. Requiring
      // a known material here matters later too: instantiate() looks the skybox up with at(),
      // which throws on an unknown name.
      if (!sky.is_string() || !catalog_.has(AssetKind::Materials, sky.get<std::string>()))
        diag_.error({0, "/render/skybox"},
                    "skybox: expected a material of the asset catalog, found " + describeJson(sky));
      else
        plan_.skybox = sky.get<std::string>();
    }
  }

  LoadResult finish() {
    LoadResult out;
    // Errors are collected while the plan is still whole, because the diagnostics were set up on
    // it. On success the plan is moved out, so nothing may use this Load's plan afterwards.
    out.errors = diag_.finish();
    if (out.errors.empty()) {
      plan_.materials = catalog_.materials();
      plan_.meshes = catalog_.meshes();
      plan_.animatorMotion = catalog_.animatorMotion();
      plan_.textureFiles = catalog_.textureFiles();
      plan_.clipFiles = catalog_.clipFiles();
      out.plan = std::make_unique<ScenePlan>(std::move(plan_));
    }
    return out;
  }

  const FileReader& reader_;
  // Must stay declared before the diagnostics: members are built in declaration order, and the
  // diagnostics are constructed from the plan.
  ScenePlan plan_;
  Diagnostics diag_;
  AssetCatalog catalog_;
  PrefabLibrary prefabs_;
  std::vector<SceneError> errors_;  // from the catalog, which reports finished errors
};

}  // namespace

// The temporary Load only borrows the reader, which is fine because it is gone by the end of this
// statement.
LoadResult SceneLoader::load(const std::string& path) const {
  return Load(reader_, path).run(readJson(path, reader_));
}

// The path still matters here: it names the file in errors and locates the catalog, which is read
// through the reader as usual.
LoadResult SceneLoader::loadText(const std::string& path, const std::string& text) const {
  return Load(reader_, path).run(parseJson(path, text));
}

}  // namespace rk::scene
