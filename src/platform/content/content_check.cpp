/*
 * Checks a content folder by loading it: each scene file into a scene of its own, and each file
 * under Resources as a template or through the loaders that accept its extension. The store
 * reports into the same error list that this code adds stray and unparsable files to, and repeated
 * errors are removed at the end. A root that lacks the folder or its main scene stops the check
 * with a single error. RunContentCheck prints the outcome and turns it into an exit code, 0 for
 * good content and 1 otherwise.
 */
#include "platform/content/content_check.h"

#include <algorithm>
#include <set>

#include "platform/content/json_util.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
std::vector<fs::path> FilesUnder(const fs::path& dir, bool recursive) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A folder that does not exist gives an empty list, so callers need not test for it.
  if (!fs::is_directory(dir, ec)) return out;
  auto add = [&](const fs::directory_entry& e) {
    if (e.is_regular_file(ec) && !e.path().filename().string().starts_with(".")) out.push_back(e.path());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) add(*it);
  } else {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) add(*it);
  }
  // Directory iteration has no fixed order; sorting makes the files load, and their errors appear,
  // in the same order on each run.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::optional<ContentError> CheckContentRoot(const fs::path& root) {
  std::error_code ec;
  const std::string shown = root.generic_string();
  if (!fs::is_directory(root, ec)) return ContentError{shown, "", "no content folder here"};
  const fs::path main = fs::path("scenes") / (std::string(kMainScene) + ".json");
  if (!fs::is_regular_file(root / main, ec))
    return ContentError{shown, "", "no main scene (" + main.generic_string() + "): not a content folder"};
  return std::nullopt;
}

ContentCheckResult CheckContent(const fs::path& root) {
  RegisterAllComponents();
  ContentCheckResult result;
  // A folder that is no content at all gives that one error, not one per stray file in it.
  if (auto bad = CheckContentRoot(root)) {
    result.errors.push_back(std::move(*bad));
    return result;
  }
  ResourceStore store(root);
  // The store keeps a pointer into result, so result is declared before it and outlives it.
  store.SetErrorCollector(&result.errors);
  std::error_code ec;
  // The constructor ran before the collector was set, so the layer errors it kept are copied over
  // here.
  result.errors.insert(result.errors.end(), store.layerErrors().begin(), store.layerErrors().end());
  std::size_t extraFiles = fs::is_regular_file(store.root() / "layers.json", ec) ? 1 : 0;

  for (const fs::path& file : FilesUnder(store.root() / "scenes", false)) {
    if (file.extension() != ".json") {
      result.errors.push_back({store.Display(file.lexically_relative(store.root())), "",
                               "not a scene file (scene files are .json)"});
      continue;
    }
    Scene scene(Scene::Mode::Dormant);
    LoadScene(store, file.stem().string(), scene);
  }

  const fs::path resources = store.root() / "Resources";
  const auto loaders = Resources::AllLoaders();
  for (const fs::path& file : FilesUnder(resources, true)) {
    fs::path rel = file.lexically_relative(resources);
    const std::string ext = rel.extension().string();
    // Assets are asked for without their extension: Resources/sounds/hit.wav is loaded as
    // "sounds/hit".
    rel.replace_extension();
    const std::string path = rel.generic_string();
    const std::string display = store.Display(file.lexically_relative(store.root()));
    if (ext == ".json" && ResourceStore::LooksLikeTemplate(file)) {
      store.LoadTemplate(path);
      continue;
    }
    if (ext == ".json") {
      // Plain data (configuration, language tables): it must at least parse. Every loader of
      // ".json" would say the same of a file that does not, so that is said once.
      AssetFile f{file, path, display, &store};
      content_json::Json doc;
      std::string error;
      // A file that cannot be read does not stop here; it goes on to the loaders below.
      if (auto text = f.ReadAll(); text && !content_json::Parse(*text, doc, error)) {
        result.errors.push_back({display, "", error});
        // The loaders are skipped for this file, so it is added to the count of files read by
        // hand.
        ++store.filesRead;
        continue;
      }
    }
    bool claimed = false;
    // Several asset types may accept one extension, so the search goes on after a match and each
    // of them loads the file.
    for (const AssetLoader* l : loaders) {
      if (std::find(l->extensions.begin(), l->extensions.end(), ext) == l->extensions.end()) continue;
      claimed = true;
      store.LoadAsset(l->type, path);
    }
    if (!claimed) result.errors.push_back({display, "", "no asset type reads \"" + ext + "\" files"});
  }
  // A file several readers take (a ".json" read by the scene's field and by the checker's walk)
  // gives the same error to each: it is listed once.
  std::set<std::string> seen;
  std::erase_if(result.errors, [&seen](const ContentError& e) { return !seen.insert(e.ToString()).second; });
  result.files = store.filesRead + extraFiles;
  result.objects = store.objectsBuilt;
  return result;
}

int RunContentCheck(const fs::path& root, std::ostream& out) {
  const ContentCheckResult r = CheckContent(root);
  for (const auto& e : r.errors) out << e.ToString() << "\n";
  if (!r.ok()) return 1;
  out << "content ok: " << r.files << " files, " << r.objects << " objects\n";
  return 0;
}

}  // namespace platform
