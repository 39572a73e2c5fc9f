#pragma once
// AResourcesManager: resource loading shared by the game's level catalogue and the services'
// sound and language resources, with its log lines under the configuration's resource-loading
// selection.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "base/kv_behaviour.h"
#include "platform/content/json_typed.h"
#include "platform/content/resources.h"
#include "platform/content/text_asset.h"
#include "platform/core/log.h"

namespace game {

/// Log categories of the configuration's activeLogs flag set.
enum KVLogCategories : int { KVLogNone = 0, KVLogResources = 1, KVLogRequests = 2, KVLogMediation = 4 };

class AResourcesManager : public KVBehaviour {
 public:
  template <class T>
  platform::LoadResult<T> Load(const std::string& path) {
    return platform::Resources::Load<T>(path);
  }

  /// Every T under the folder `path`, keyed by its own name; logs how many were loaded.
  template <class T>
  std::map<std::string, platform::LoadResult<T>> LoadDictionary(const std::string& path) {
    auto all = platform::Resources::LoadAll<T>(path);
    DebugLog("[" + path + "] : " + std::to_string(all.size()) + " " + T::kTypeName + " load !");
    return all;
  }

  /// The text asset at `file` parsed as JSON into a T; a default T when it is missing or unreadable.
  template <class T>
  T LoadJson(const std::string& file) {
    auto text = platform::Resources::Load<platform::TextAsset>(file);
    if (!text) {
      DebugLog("[JSON]: " + file + " not found !");
      return T{};
    }
    // Named as the store names the file: a text asset is read from "<file>.json" first.
    const std::string shown = platform::Resources::DisplayOf(file + ".json");
    platform::content_json::Json checked;
    std::string error;
    T out{};
    if (!platform::content_json::Parse(text->text, checked, error) ||
        !platform::content_json::ReadTyped(nlohmann::json::parse(text->text, nullptr, false), out, error)) {
      platform::LogLine("[JSON]: ", shown, ": ", error);
      return T{};
    }
    return out;
  }

  /// Releases the cached assets nothing references any more (the level templates stay cached).
  /// The release itself happens at the next per-frame update, after the frame's destructions.
  void UnloadUnusedAssets() { _needUnload = true; }
  /// Writes "[GameUtils - Ressource Loader] " + message, only under the resource-loading log selection.
  void DebugLog(const std::string& message);

  void OnUpdate() override;

 protected:
  bool _needUnload = false;
};

}  // namespace game
