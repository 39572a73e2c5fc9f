/*
 * Finds, loads and caches the assets and prefab templates below one content root. Assets pass
 * through LoadAssetFor to LoadAssetQuiet, which picks the file and runs the loader; templates pass
 * through LoadPrefabFor, which builds them in a dormant scene and can be entered again while a
 * prefab is being read. Errors about the place that asked go into the caller's vector, while
 * errors inside a loaded file go straight to Report. LoadAsset and LoadTemplate serve callers
 * without such a place and report the vector themselves.
 */
#include "platform/content/resource_store.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
fs::path NormalRoot(const fs::path& root) {
  std::error_code ec;
  fs::path p = fs::absolute(root, ec).lexically_normal();
  if (ec) p = root.lexically_normal();
  // A trailing slash leaves an empty last part, so "game/content/" is cut to "game/content" and
  // Display finds a folder name. The parent of "/" is "/" again, so a bare root stays as it is.
  if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
  return p;
}

std::string TypeLabel(std::type_index type) {
  if (const AssetLoader* l = Resources::FindLoader(type)) return l->typeName;
  return type.name();
}
}  // namespace

ResourceStore::ResourceStore(fs::path contentRoot)
    : root_(NormalRoot(contentRoot)), templates_(std::make_unique<Scene>(Scene::Mode::Dormant)) {
  // Loaders and component types must be registered before content names them.
  RegisterAllComponents();
  layers_.Load(root_ / "layers.json", Display("layers.json"), layerErrors_);
}

ResourceStore::~ResourceStore() = default;

std::string ResourceStore::Display(const fs::path& relative) const {
  std::string name = root_.filename().generic_string();
  // A root such as "/" has no folder name, so the whole path stands in for it.
  if (name.empty()) name = root_.generic_string();
  return name + "/" + relative.generic_string();
}

// Returns an empty string for a good path, otherwise words that complete a message ending in
// "has".
std::string ResourceStore::CheckPath(std::string_view path) {
  if (path.empty()) return "an empty resource path";
  // The colon test also catches drive paths such as "C:/x".
  if (path.front() == '/' || path.find(':') != std::string_view::npos)
    return "an absolute path; resource paths are relative to the content root";
  if (path.find('\\') != std::string_view::npos) return "a backslash; resource paths use \"/\"";
  if (path.find('\0') != std::string_view::npos) return "a NUL character";
  std::size_t start = 0;
  // The "<=" lets the loop see the empty part after a trailing slash: for "a/" the second round
  // starts at 2, the size of the path, and rejects the empty part. For "a/b" start goes 0, 2, 4
  // and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return "\"..\"; resource paths stay inside the content root";
    if (part.empty() || part == ".") return "an empty or \".\" part";
    start = end + 1;
  }
  return "";
}

fs::path ResourceStore::ResourceFile(std::string_view path, std::string_view extension) const {
  std::string rel(path);
  // Appended, not replaced, so "Map.v2" with ".json" becomes "Map.v2.json".
  rel += extension;
  return root_ / "Resources" / fs::path(rel);
}

std::shared_ptr<Asset> ResourceStore::LoadAssetQuiet(std::type_index type, const AssetLoader& loader,
                                                     std::string_view path, std::string& missingFile) {
  std::shared_ptr<Asset> asset;
  bool found = false;
  // The loader's extensions are tried in order and the first existing file decides. If that file
  // fails to load, later extensions are not tried.
  for (const std::string& ext : loader.extensions) {
    const fs::path file = ResourceFile(path, ext);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    found = true;
    ++filesRead;
    AssetFile f{file, std::string(path), Display(fs::path("Resources") / (std::string(path) + ext)), this};
    std::string error;
    asset = loader.load(f, error);
    if (asset) {
      asset->name = Resources::NameOf(path);
      asset->path = std::string(path);
    } else {
      Report({f.display, "", error.empty() ? "could not be loaded as a " + loader.typeName : error});
    }
    break;
  }
  if (!found) {
    missingFile = Display(fs::path("Resources") /
                          (std::string(path) + (loader.extensions.empty() ? "" : loader.extensions.front())));
    return nullptr;  // not cached: the caller reports, and only once through templateMissing_-like logic
  }
  // A file that failed to load is cached as null, so it is neither read nor reported again.
  assetCache_.emplace(std::make_pair(type, std::string(path)), asset);
  return asset;
}

std::shared_ptr<Asset> ResourceStore::LoadAsset(std::type_index type, std::string_view path) {
  std::vector<ContentError> errors;
  // A call from code has no referring file, so its errors are placed at the Resources folder with
  // an empty pointer.
  auto asset = LoadAssetFor(type, TypeLabel(type).c_str(), path, Display("Resources"), "", errors);
  if (!errors.empty()) {
    // Once per path: later calls find the empty entry in the cache.
    assetCache_.emplace(std::make_pair(type, std::string(path)), nullptr);
    for (const auto& e : errors) Report(e);
  }
  return asset;
}

std::shared_ptr<Asset> ResourceStore::LoadAssetFor(std::type_index type, const char* typeName,
                                                   std::string_view path, const std::string& file,
                                                   const std::string& pointer,
                                                   std::vector<ContentError>& errors) {
  if (const std::string bad = CheckPath(path); !bad.empty()) {
    errors.push_back({file, pointer, "resource path \"" + std::string(path) + "\" has " + bad});
    return nullptr;
  }
  const AssetLoader* loader = Resources::FindLoader(type);
  if (!loader) {
    errors.push_back({file, pointer, std::string("no loader is registered for asset type ") + typeName});
    return nullptr;
  }
  // The type is part of the key, so one path can be held as two kinds of asset. A cached null
  // comes back without a new error.
  if (auto it = assetCache_.find(std::make_pair(type, std::string(path))); it != assetCache_.end())
    return it->second;
  std::string missing;
  auto asset = LoadAssetQuiet(type, *loader, path, missing);
  // This function does not cache a missing file, so the next field that names it gets an error at
  // its own place, until LoadAsset stores the miss. When the file was there but failed to load,
  // `missing` is empty and nothing is added here.
  if (!asset && !missing.empty())
    errors.push_back(
        {file, pointer,
         std::string("missing ") + typeName + " \"" + std::string(path) + "\" (no " + missing + ")"});
  return asset;
}

SceneObject* ResourceStore::LoadTemplate(std::string_view path) {
  const std::string key(path);
  if (auto it = templateCache_.find(key); it != templateCache_.end()) return it->second.Get();
  if (templateMissing_.count(key)) return nullptr;
  std::vector<ContentError> errors;
  // With false, a prefab whose own errors were already reported adds no second message about the
  // caller's place.
  SceneObject* root = LoadPrefabFor(path, Display("Resources"), "", errors, false);
  if (!root) {
    // Bad paths and missing files are marked here too, so a repeated call returns null at the
    // check above without another report.
    templateMissing_[key] = true;
    for (const auto& e : errors) Report(e);
  }
  return root;
}

SceneObject* ResourceStore::LoadPrefabFor(std::string_view path, const std::string& file,
                                          const std::string& pointer, std::vector<ContentError>& errors,
                                          bool reportBrokenPrefab) {
  const std::string key(path);
  if (const std::string bad = CheckPath(path); !bad.empty()) {
    errors.push_back({file, pointer, "prefab path \"" + key + "\" has " + bad});
    return nullptr;
  }
  // `loading_` is the stack of prefabs being read. If A holds B and B holds A, the second request
  // for A finds {A, B} and reports "A -> B -> A". The chain starts at the repeated key, so an
  // outer prefab that merely holds A is not named.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    std::string chain;
    for (auto it = std::find(loading_.begin(), loading_.end(), key); it != loading_.end(); ++it)
      chain += *it + " -> ";
    errors.push_back({file, pointer, "prefab cycle: " + chain + key});
    return nullptr;
  }
  if (auto it = templateCache_.find(key); it != templateCache_.end()) return it->second.Get();
  const fs::path fileOnDisk = ResourceFile(path, ".json");
  const std::string display = Display(fs::path("Resources") / (key + ".json"));
  if (templateMissing_.count(key)) {
    if (reportBrokenPrefab)
      errors.push_back({file, pointer, "prefab \"" + key + "\" could not be built (see " + display + ")"});
    return nullptr;
  }
  std::error_code ec;
  // A missing file is not marked here, unlike a broken one, so each place that names it is told
  // which file it lacks.
  if (!fs::is_regular_file(fileOnDisk, ec)) {
    errors.push_back({file, pointer, "missing prefab \"" + key + "\" (no " + display + ")"});
    return nullptr;
  }
  AssetFile f{fileOnDisk, key, display, this};
  auto text = f.ReadAll();
  ++filesRead;
  SceneObject* root = nullptr;
  if (!text) {
    Report({display, "", "cannot be read"});
  } else {
    // The key must be on the stack for exactly as long as the read lasts: nested requests in that
    // time are checked against it, and one left behind would make later requests look like cycles.
    loading_.push_back(key);
    root = ReadPrefabText(*this, *text, display, *templates_, nullptr);
    loading_.pop_back();
  }
  if (!root) {
    // Keeps a broken file from being read again; later requests take the branch above.
    templateMissing_[key] = true;
    // The file's own errors have been reported; the caller's place only says what it lost.
    if (reportBrokenPrefab)
      errors.push_back({file, pointer, "prefab \"" + key + "\" could not be built (see " + display + ")"});
    return nullptr;
  }
  templateCache_.emplace(key, Ref<SceneObject>(root));
  // The reverse of the cache, which lets PathOf name a template from its root. Both maps are
  // filled together, and only after a successful build.
  templatePaths_.emplace(root, key);
  return root;
}

std::string ResourceStore::PathOf(const SceneObject* templateRoot) const {
  // Only roots are entered, so a child inside a template gives an empty string.
  auto it = templatePaths_.find(templateRoot);
  return it == templatePaths_.end() ? std::string() : it->second;
}

// A use count of 1 means that the cache is the only owner; one field holding the asset makes it 2
// and keeps it. An asset held only by another unused asset may stay until the next call, depending
// on which entry is visited first. Returns the number of entries removed.
std::size_t ResourceStore::UnloadUnusedAssets() {
  // Misses stay cached (they were reported once); assets only the cache holds go.
  return std::erase_if(assetCache_,
                       [](const auto& entry) { return entry.second && entry.second.use_count() == 1; });
}

namespace {
/// Resource paths (extension dropped) of the regular files under `dir` whose extension passes.
template <class Keep>
std::vector<std::string> ListUnder(const fs::path& resources, std::string_view folder, Keep keep) {
  // The set sorts the paths and merges duplicates: Pop.wav and Pop.ogg in one folder both become
  // the same path and are listed once.
  std::set<std::string> out;
  const fs::path dir = folder.empty() ? resources : resources / fs::path(std::string(folder));
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {};
  // An error while stepping ends the walk quietly, and what was found so far is returned.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& p = it->path();
    if (p.filename().string().starts_with(".") || !keep(p)) continue;
    // Relative to the resource tree and not to `folder`, so a result can be passed to a load call
    // as it is. Only the last extension is dropped, which matches how ResourceFile adds one.
    fs::path rel = p.lexically_relative(resources);
    rel.replace_extension();
    out.insert(rel.generic_string());
  }
  return {out.begin(), out.end()};
}
}  // namespace

bool ResourceStore::FolderOk(std::string_view folder) {
  // Must come before CheckPath, which rejects an empty path.
  if (folder.empty()) return true;  // the whole resource tree
  const std::string bad = CheckPath(folder);
  if (bad.empty()) return true;
  Report({Display("Resources"), "", "resource folder \"" + std::string(folder) + "\" has " + bad});
  return false;
}

std::vector<std::string> ResourceStore::ListAssets(std::type_index type, std::string_view folder) {
  const AssetLoader* loader = Resources::FindLoader(type);
  if (!loader || !FolderOk(folder)) return {};
  return ListUnder(root_ / "Resources", folder, [loader](const fs::path& p) {
    const std::string ext = p.extension().string();
    // Compared exactly, with the dot and in the same case.
    return std::find(loader->extensions.begin(), loader->extensions.end(), ext) != loader->extensions.end();
  });
}

std::vector<std::string> ResourceStore::ListTemplates(std::string_view folder) {
  if (!FolderOk(folder)) return {};
  // Other assets may use .json as well, so each such file is read and parsed. The extension is
  // tested first to spare reading the rest.
  return ListUnder(root_ / "Resources", folder,
                   [](const fs::path& p) { return p.extension() == ".json" && LooksLikeTemplate(p); });
}

bool ResourceStore::LooksLikeTemplate(const fs::path& file) {
  AssetFile f{file, "", "", nullptr};
  auto text = f.ReadAll();
  if (!text) return false;
  // With exceptions switched off, broken text gives a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    // Broken JSON: decide by the words it holds, so that the author hears about the right kind.
    return text->find("\"components\"") != std::string::npos ||
           text->find("\"children\"") != std::string::npos || text->find("\"prefab\"") != std::string::npos;
  }
  return doc.is_object() &&
         (doc.contains("components") || doc.contains("children") || doc.contains("prefab"));
}

// The two lists are alternatives: a collector receives every error and `lines` is ignored; without
// one only `lines` is logged.
void ResourceStore::Report(const std::vector<ContentError>& errors, const std::vector<std::string>& lines) {
  if (collector_) {
    collector_->insert(collector_->end(), errors.begin(), errors.end());
    return;
  }
  for (const auto& l : lines) Log::Line(l);
}

}  // namespace platform
