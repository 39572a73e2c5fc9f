#pragma once
// ResourceStore: one content root with its caches. Resources uses one for the process; the
// content checker builds its own, which collects every error instead of logging it.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/content_error.h"
#include "platform/content/layers.h"
#include "platform/core/asset.h"
#include "platform/core/scene.h"

namespace platform {

struct AssetLoader;

class ResourceStore {
 public:
  explicit ResourceStore(std::filesystem::path contentRoot);
  ~ResourceStore();
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const LayerTable& layers() const { return layers_; }
  /// The dormant scene that holds every template built from this root.
  Scene& templates() { return *templates_; }

  /// How a file under the root is named in messages: "content/Resources/Maps/Map3.json".
  std::string Display(const std::filesystem::path& relative) const;
  /// Checks a resource path: relative, no "..", "." or empty parts, no backslashes. Returns the
  /// problem, or "" when the path is fine.
  static std::string CheckPath(std::string_view path);
  /// The file of resource path `path` with `extension` (the path must have passed CheckPath).
  std::filesystem::path ResourceFile(std::string_view path, std::string_view extension) const;

  std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path);
  /// Template at `path`; nullptr when missing (one log line / one collected error per path).
  SceneObject* LoadTemplate(std::string_view path);
  /// The same, for a prefab named inside a content file: a missing or cyclic prefab is reported at
  /// `file` + `pointer` (the caller's place) instead of as a missing resource.
  SceneObject* LoadPrefabFor(std::string_view path, const std::string& file, const std::string& pointer,
                             std::vector<ContentError>& errors, bool reportBrokenPrefab = true);
  /// The same for an asset field: a missing asset or a bad path is reported at the field.
  std::shared_ptr<Asset> LoadAssetFor(std::type_index type, const char* typeName, std::string_view path,
                                      const std::string& file, const std::string& pointer,
                                      std::vector<ContentError>& errors);
  std::string PathOf(const SceneObject* templateRoot) const;
  /// See Resources::UnloadUnusedAssets.
  std::size_t UnloadUnusedAssets();
  /// Problems of layers.json, found when the store was made (Resources logs them; the checker
  /// lists them).
  const std::vector<ContentError>& layerErrors() const { return layerErrors_; }

  /// A folder path that leaves the content root gives nothing and one reported error.
  std::vector<std::string> ListAssets(std::type_index type, std::string_view folder);
  std::vector<std::string> ListTemplates(std::string_view folder);
  /// True when the JSON file at `file` holds an object tree (an object with "components",
  /// "children" or "prefab") rather than plain data for a text asset.
  static bool LooksLikeTemplate(const std::filesystem::path& file);

  /// With a collector set, errors are appended to it instead of written to the log. `checking`
  /// also asks for what only the content checker judges: the components' CheckContent hooks, and
  /// assets that the game would use in part (a damaged sound) counted as errors.
  void SetErrorCollector(std::vector<ContentError>* out, bool checking = true) {
    collector_ = out;
    checking_ = checking;
  }
  bool collecting() const { return collector_ != nullptr; }
  bool checking() const { return collector_ != nullptr && checking_; }
  /// Logs `errors` (or collects them all). At run time a file's errors become one line per
  /// skipped object (see the reader); `lines` are those lines.
  void Report(const std::vector<ContentError>& errors, const std::vector<std::string>& lines);
  void Report(const ContentError& error) { Report({error}, {error.ToString()}); }

  /// Objects built and files read so far (the checker's summary).
  std::size_t objectsBuilt = 0;
  std::size_t filesRead = 0;

 private:
  std::filesystem::path root_;
  LayerTable layers_;
  std::vector<ContentError> layerErrors_;
  std::unique_ptr<Scene> templates_;
  std::unordered_map<std::string, Ref<SceneObject>> templateCache_;
  std::unordered_map<const SceneObject*, std::string> templatePaths_;
  std::unordered_map<std::string, bool> templateMissing_;  // path -> already reported
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assetCache_;
  std::vector<std::string> loading_;  // templates being built, outermost first (cycle check)
  std::vector<ContentError>* collector_ = nullptr;
  bool checking_ = true;

  bool FolderOk(std::string_view folder);
  /// Reads an uncached asset of `type` through `loader` (the path has passed CheckPath),
  /// reporting a broken file at the file; missing gives nullptr with `missingFile` set to the
  /// first file tried (nothing reported).
  std::shared_ptr<Asset> LoadAssetQuiet(std::type_index type, const AssetLoader& loader,
                                        std::string_view path, std::string& missingFile);
};

}  // namespace platform
