/*
 * Turns prefab or scene text into scene objects by giving each text an ObjectReader of its own, so
 * errors and pending references stay with the file they belong to. Loading a scene by name puts a
 * name check and the file read in front and then joins the same route. The overloads without a
 * store pass on the one from Resources.
 */
#include "platform/content/prefab_reader.h"

#include "platform/content/object_reader.h"
#include "platform/content/resources.h"

namespace platform {

using content_detail::ObjectReader;

SceneObject* ReadPrefabText(ResourceStore& store, std::string_view text, const std::string& display,
                            Scene& scene, Transform* parent) {
  ObjectReader r(store, display, scene);
  return r.ReadPrefab(text, parent);
}

std::vector<SceneObject*> ReadSceneText(ResourceStore& store, std::string_view text,
                                        const std::string& display, Scene& scene) {
  ObjectReader r(store, display, scene);
  return r.ReadScene(text);
}

SceneObject* ReadPrefabText(std::string_view text, Scene& scene, Transform* parent,
                            const std::string& display) {
  return ReadPrefabText(Resources::Store(), text, display, scene, parent);
}

std::vector<SceneObject*> LoadScene(ResourceStore& store, std::string_view name, Scene& scene) {
  const std::string display = store.Display(std::filesystem::path("scenes") / (std::string(name) + ".json"));
  // Checked before the disk is touched: "../x" or "a//b" is reported against the scenes folder and
  // no file is looked up.
  if (const std::string bad = ResourceStore::CheckPath(name); !bad.empty()) {
    store.Report({store.Display("scenes"), "", "scene name \"" + std::string(name) + "\" has " + bad});
    return {};
  }
  AssetFile f{store.root() / "scenes" / (std::string(name) + ".json"), std::string(name), display, &store};
  std::error_code ec;
  if (!std::filesystem::is_regular_file(f.file, ec)) {
    store.Report({display, "", "missing scene \"" + std::string(name) + "\""});
    return {};
  }
  auto text = f.ReadAll();
  // Counts attempts, so a file that cannot be read is included.
  ++store.filesRead;
  if (!text) {
    store.Report({display, "", "cannot be read"});
    return {};
  }
  return ReadSceneText(store, *text, display, scene);
}

std::vector<SceneObject*> LoadScene(std::string_view name, Scene& scene) {
  return LoadScene(Resources::Store(), name, scene);
}

}  // namespace platform
