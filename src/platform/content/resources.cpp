/*
 * Keeps one process-wide ResourceStore and one list of asset loaders, and forwards the static
 * Resources calls to them. The store is built on first use from the default root, or replaced
 * through SetContentRoot, and loads and listings reach it through Store(). The loaders live apart
 * from the store, so they survive a change of root; FindLoader runs the module and built-in
 * registrations before it searches them.
 */
#include "platform/content/resources.h"

#include <cstdlib>

#include "platform/content/content_file.h"
#include "platform/content/registration.h"
#include "platform/content/resource_store.h"
#include "platform/content/text_asset.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// A function-local static, so the list exists by the time the first loader is registered, however
// early that is.
std::vector<AssetLoader>& Loaders() {
  static std::vector<AssetLoader> loaders;
  return loaders;
}

void RegisterBuiltInLoaders() {
  Resources::RegisterLoader<TextAsset>({".json", ".txt", ".html"},
                                       [](const AssetFile& f, std::string& error) {
                                         auto text = f.ReadAll();
                                         if (!text) {
                                           error = "cannot be read";
                                           return std::shared_ptr<TextAsset>();
                                         }
                                         auto asset = std::make_shared<TextAsset>();
                                         asset->text = std::move(*text);
                                         return asset;
                                       });
}

// Passes no flag and no executable, so only the environment variable can override the source
// directory. Without a compiled-in source directory the result is "./content", relative to the
// working directory.
std::filesystem::path DefaultRoot() {
#ifdef STRANDSAUR_SOURCE_DIR
  return Resources::FindContentRoot("", nullptr, STRANDSAUR_SOURCE_DIR);
#else
  return Resources::FindContentRoot("", nullptr, ".");
#endif
}

// Layer errors are logged but do not stop the store from being returned.
std::unique_ptr<ResourceStore> MakeStore(const std::filesystem::path& root) {
  auto store = std::make_unique<ResourceStore>(root);
  for (const auto& e : store->layerErrors()) Log::Line(e.ToString());
  return store;
}

std::unique_ptr<ResourceStore>& StoreSlot() {
  // Make sure the object registry outlives the store: statics are torn down in reverse order of
  // construction, and the store's templates unregister themselves when they go.
  static const bool registryFirst = [] {
    Object touch;
    return true;
  }();
  (void)registryFirst;
  static std::unique_ptr<ResourceStore> store;
  return store;
}

}  // namespace

// `error` is written only on failure; after a successful read it keeps whatever the caller had in
// it.
std::optional<std::string> AssetFile::ReadAll(std::string* error) const {
  std::string text, why;
  if (ReadContentFile(file.string(), text, why) == ReadStatus::Ok) return text;
  if (error) *error = std::move(why);
  return std::nullopt;
}

std::shared_ptr<Asset> AssetFile::LoadAsset(std::type_index type, std::string_view path) const {
  return (store ? *store : Resources::Store()).LoadAsset(type, path);
}

void Resources::SetContentRoot(const std::filesystem::path& root) {
  auto& slot = StoreSlot();
  slot.reset();  // old templates go before the new store reads anything
  slot = MakeStore(root);
}

const std::filesystem::path& Resources::contentRoot() {
  return Store().root();
}

std::filesystem::path Resources::FindContentRoot(std::string_view flag, const char* executable,
                                                 std::string_view sourceDir) {
  namespace fs = std::filesystem;
  // The flag and the environment variable are taken as given, without checking that the folder
  // exists. A variable set to an empty string counts as unset.
  if (!flag.empty()) return fs::path(flag);
  if (const char* env = std::getenv("STRANDSAUR_CONTENT_DIR"); env && *env) return fs::path(env);
  if (executable && *executable) {
    std::error_code ec;
    // Made absolute first, so a bare program name resolves against the working directory. For
    // example "/game/build/debug/app" gives "/game/build/debug/../../content", returned as
    // "/game/content" if that directory exists.
    const fs::path beside = fs::absolute(fs::path(executable), ec).parent_path() / ".." / ".." / "content";
    if (!ec && fs::is_directory(beside, ec)) return beside.lexically_normal();
  }
  return fs::path(sourceDir) / "content";
}

// Keeps at most one loader per type. A replacement is assigned in place, so pointers from
// FindLoader stay valid, while appending a new type may move the entries and invalidate them.
void Resources::AddLoader(AssetLoader loader) {
  auto& list = Loaders();
  for (auto& l : list)
    if (l.type == loader.type) {
      l = std::move(loader);
      return;
    }
  list.push_back(std::move(loader));
}

const AssetLoader* Resources::FindLoader(std::type_index type) {
  RegisterAllComponents();
  // Once, whether or not a module registered its own loader first.
  static bool builtIns = false;
  if (!builtIns) {
    builtIns = true;
    RegisterBuiltInLoaders();
  }
  for (const auto& l : Loaders())
    if (l.type == type) return &l;
  return nullptr;
}

std::vector<const AssetLoader*> Resources::AllLoaders() {
  RegisterAllComponents();
  // Called for its side effect: it registers the built-in loaders if no lookup has done so yet, so
  // that they appear in the list.
  FindLoader(std::type_index(typeid(TextAsset)));
  std::vector<const AssetLoader*> out;
  for (const auto& l : Loaders()) out.push_back(&l);
  return out;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, std::string_view path) {
  return Store().LoadAsset(type, path);
}

SceneObject* Resources::LoadTemplate(std::string_view path) {
  return Store().LoadTemplate(path);
}

SceneObject* Resources::Instantiate(std::string_view path, Scene& scene, Transform* parent) {
  SceneObject* t = LoadTemplate(path);
  // A template that fails to load gives nullptr and leaves the scene untouched.
  return t ? scene.Instantiate(*t, parent) : nullptr;
}

std::vector<std::string> Resources::ListAssets(std::type_index type, std::string_view folder) {
  return Store().ListAssets(type, folder);
}

std::vector<std::string> Resources::ListTemplates(std::string_view folder) {
  return Store().ListTemplates(folder);
}

std::string Resources::PathOf(const SceneObject* templateRoot) {
  return Store().PathOf(templateRoot);
}

std::string Resources::DisplayOf(std::string_view relative) {
  return Store().Display(std::filesystem::path("Resources") / std::string(relative));
}

std::string Resources::NameOf(std::string_view path) {
  // In "Sounds/Effects/Pop" the last slash is at 14, so the name starts at 15; a path without a
  // slash is returned whole.
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::size_t Resources::UnloadUnusedAssets() {
  return Store().UnloadUnusedAssets();
}

void Resources::Clear() {
  // A copy, not a reference: SetContentRoot destroys the current store before it reads its
  // argument.
  const std::filesystem::path root = Store().root();
  SetContentRoot(root);
}

ResourceStore& Resources::Store() {
  auto& slot = StoreSlot();
  // Calling SetContentRoot before anything else uses the store fills the slot, so the default root
  // is never searched or read.
  if (!slot) slot = MakeStore(DefaultRoot());
  return *slot;
}

}  // namespace platform
