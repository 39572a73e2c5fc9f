#pragma once
// Resources: assets and object templates read by resource path from the content tree.
//
// A resource path names a file under <content root>/Resources without its extension:
// "Maps/Map3" is content/Resources/Maps/Map3.json when a template is asked for, and
// "Sounds/Effects/Pop" is content/Resources/Sounds/Effects/Pop.wav when an audio clip is. The
// extension comes from the loader of the asked type: each engine module registers the loader of
// its own asset type (Resources::RegisterLoader<AudioClip>({".wav"}, ...)) from its registration
// function (see registration.h). Object templates (prefabs, level templates) are JSON object
// trees, built once into a dormant template store owned by Resources and copied into a live
// scene with Scene::Instantiate (or Resources::Instantiate).
//
// Everything loaded stays cached for the life of the process (or until SetContentRoot/Clear); a
// path with nothing behind it gives empty and one log line, the first time it is asked for. A path
// that would leave the content root ("..", an absolute path) is refused without touching a file.
//
//   auto clip = Resources::Load<AudioClip>("Sounds/Effects/Pop");   // std::shared_ptr<AudioClip>
//   Map* map = Resources::Load<Map>("Maps/Map3");                     // component on the template root
//   SceneObject* hoop = Resources::Load<SceneObject>("Course/Hoop");  // the template root itself
//   auto clips = Resources::LoadAll<AudioClip>("Sounds/Effects");    // keyed by file name

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace platform {

class ResourceStore;
class SceneObject;
class Transform;

/// What an asset loader is handed: the file to read and the names to use in messages.
struct AssetFile {
  std::filesystem::path file;  // on disk
  std::string path;            // resource path, "Sounds/Effects/Pop"
  std::string display;         // for messages, "content/Resources/Sounds/Effects/Pop.wav"
  /// The store reading this file. Assets the file names (a sprite's texture) are read from the
  /// same content root, never from the process's store when another root is being read.
  ResourceStore* store = nullptr;
  /// The whole file, or nullopt when it cannot be read (not a regular file, past the content
  /// size cap, a read error), with the reason in `error` when given.
  std::optional<std::string> ReadAll(std::string* error = nullptr) const;
  /// The asset of type T at resource path `path` from this file's store (the process's store when
  /// none is set); empty when it is missing or broken (reported by the store).
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) const {
    return std::static_pointer_cast<T>(LoadAsset(std::type_index(typeid(T)), path));
  }
  std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path) const;
};

/// Reads one file into an asset. On failure returns nullptr and sets `error` to what is wrong
/// (without the file name, which the caller adds).
template <class T>
using AssetLoadFn = std::function<std::shared_ptr<T>(const AssetFile& file, std::string& error)>;

struct AssetLoader {
  std::type_index type;
  std::string typeName;
  /// Tried in order (".json", ".txt"); the first file that exists is loaded.
  std::vector<std::string> extensions;
  AssetLoadFn<Asset> load;
};

/// What Load<T> gives: a shared asset for Asset types, the template root for SceneObject, and the
/// first T on the template root for component types. Templates are never live.
template <class T>
using LoadResult = std::conditional_t<std::is_base_of_v<Asset, T>, std::shared_ptr<T>, T*>;

class Resources {
 public:
  // ---- the content root -----------------------------------------------------------------------
  /// Points every later load at `root` (the folder holding scenes/, Resources/ and layers.json)
  /// and drops everything cached from the previous root, as Clear does.
  static void SetContentRoot(const std::filesystem::path& root);
  static const std::filesystem::path& contentRoot();
  /// The usual search: `flag` (from --content) when set, else $STRANDSAUR_CONTENT_DIR, else
  /// <directory of executable>/../../content when it exists, else <sourceDir>/content.
  static std::filesystem::path FindContentRoot(std::string_view flag, const char* executable,
                                               std::string_view sourceDir);

  // ---- loaders -----------------------------------------------------------------------------
  /// Registers (or replaces) the loader of asset type T (which declares kTypeName).
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, AssetLoadFn<T> load) {
    static_assert(std::is_base_of_v<Asset, T>, "loaders are for Asset types");
    AddLoader({std::type_index(typeid(T)), T::kTypeName, std::move(extensions),
               [load = std::move(load)](const AssetFile& f, std::string& error) -> std::shared_ptr<Asset> {
                 return load(f, error);
               }});
  }
  static void AddLoader(AssetLoader loader);
  static const AssetLoader* FindLoader(std::type_index type);
  static std::vector<const AssetLoader*> AllLoaders();

  // ---- loading -----------------------------------------------------------------------------
  template <class T>
  static LoadResult<T> Load(std::string_view path) {
    if constexpr (std::is_base_of_v<Asset, T>) {
      return std::static_pointer_cast<T>(LoadAsset(std::type_index(typeid(T)), path));
    } else if constexpr (std::is_same_v<T, SceneObject>) {
      return LoadTemplate(path);
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Load<T>: T is an Asset, SceneObject or Component type");
      return TemplateComponent<T>(LoadTemplate(path));
    }
  }

  /// Every T under `folder` and its subfolders, keyed by file name (without extension). For a
  /// name found twice the first path in sorted order wins. Templates lacking a T are left out.
  template <class T>
  static std::map<std::string, LoadResult<T>> LoadAll(std::string_view folder) {
    std::map<std::string, LoadResult<T>> out;
    if constexpr (std::is_base_of_v<Asset, T>) {
      for (const std::string& path : ListAssets(std::type_index(typeid(T)), folder))
        if (auto a = Load<T>(path)) out.emplace(NameOf(path), std::move(a));
    } else {
      for (const std::string& path : ListTemplates(folder))
        if (auto t = Load<T>(path)) out.emplace(NameOf(path), t);
    }
    return out;
  }

  static std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path);
  /// The root of the template at `path` (a JSON object tree), built on first use; nullptr when
  /// missing or broken beyond use (the reason is logged once).
  static SceneObject* LoadTemplate(std::string_view path);
  /// A live copy of the template at `path` under `parent` (see Scene::Instantiate).
  static SceneObject* Instantiate(std::string_view path, Scene& scene, Transform* parent = nullptr);

  /// Resource paths (without extension) of the files under `folder` that the loader of `type`
  /// reads, or that hold object templates; sorted.
  static std::vector<std::string> ListAssets(std::type_index type, std::string_view folder);
  static std::vector<std::string> ListTemplates(std::string_view folder);

  /// The resource path a template root was loaded from, or "" when it is not a template root.
  static std::string PathOf(const SceneObject* templateRoot);
  /// How the file at `relative` under Resources/ is named in messages ("content/Resources/I18n.json").
  static std::string DisplayOf(std::string_view relative);
  /// "Pop" for "Sounds/Effects/Pop".
  static std::string NameOf(std::string_view path);

  /// Releases the cached assets that nothing else holds any more (templates stay: they are kept
  /// for the life of the process). Returns how many were released.
  static std::size_t UnloadUnusedAssets();
  /// Drops every cached asset and template (tests, reloading content). Template pointers handed
  /// out before are invalid afterwards (Refs to them read empty).
  static void Clear();

  /// The process's store (content root, caches, template scene, layer names).
  static ResourceStore& Store();

 private:
  template <class T>
  static T* TemplateComponent(SceneObject* root);
};

}  // namespace platform

#include "platform/core/scene_object.h"

namespace platform {
template <class T>
T* Resources::TemplateComponent(SceneObject* root) {
  return root ? root->GetComponent<T>() : nullptr;
}
}  // namespace platform
