#include "frame/playable_content.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/content/content_check.h"
#include "platform/content/content_checks.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resource_store.h"
#include "platform/core/scene.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {
namespace {

std::string CannotStart(const platform::ContentError& error, const char* without) {
  return error.ToString() + "; the game cannot start without " + without;
}

// What broke `e`: a prefab that could not be built names its file ("(see F)"), whose first error
// is followed on in turn.
const platform::ContentError& Cause(const platform::ContentError& e,
                                    const std::vector<platform::ContentError>& all) {
  static constexpr std::string_view SEE = "(see ";
  const platform::ContentError* at = &e;
  for (std::size_t step = 0; step < all.size(); ++step) {
    const std::string& m = at->message;
    const std::size_t see = m.rfind(SEE);
    if (see == std::string::npos || !m.ends_with(")")) break;
    const std::string file = m.substr(see + SEE.size(), m.size() - see - SEE.size() - 1);
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const platform::ContentError& x) { return x.file == file; });
    if (found == all.end()) break;
    at = &*found;
  }
  return *at;
}

// Builds the templates at `paths` with a store of their own, so that each error found inside them
// (their prefabs, their assets) is theirs, whatever else was read before. The first error, the
// first template that does not build, or what `rootProblem` finds wrong with a built root.
std::optional<platform::ContentError> TemplateError(
    const std::filesystem::path& root, const std::vector<std::string>& paths,
    const std::function<std::string(const platform::SceneObject&)>& rootProblem = nullptr) {
  std::vector<platform::ContentError> errors;
  platform::ResourceStore store(root);
  store.SetErrorCollector(&errors, false);
  for (const std::string& path : paths) {
    const platform::SceneObject* o = store.LoadTemplate(path);
    if (!errors.empty()) return errors.front();
    const std::string file = store.Display(std::filesystem::path("Resources") / (path + ".json"));
    if (!o) return platform::ContentError{file, "", "the template does not build"};
    if (rootProblem)
      if (std::string problem = rootProblem(*o); !problem.empty())
        return platform::ContentError{file, "", problem};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> UnplayableContent(const std::filesystem::path& root) {
  platform::RegisterAllComponents();
  std::vector<platform::ContentError> errors;
  platform::ResourceStore store(root);
  store.SetErrorCollector(&errors, false);
  if (!store.layerErrors().empty()) return CannotStart(store.layerErrors().front(), "its layers");

  // The main scene: every object in it is a piece of the game (a menu, a service, the summoner),
  // and an error leaves its object out, so none is allowed. A reference to a template that does
  // not build is followed to what broke it.
  const std::string main =
      store.Display(std::filesystem::path("scenes") / (std::string(platform::kMainScene) + ".json"));
  platform::Scene scene(platform::Scene::Mode::Dormant);
  platform::LoadScene(store, platform::kMainScene, scene);
  for (const platform::ContentError& e : errors)
    if (e.file == main) return CannotStart(Cause(e, errors), "its main scene");
  const Game* game = scene.FindComponent<Game>(true);
  if (!game) return CannotStart({main, "", "no Game in the scene"}, "its main scene");
  std::vector<platform::ContentError> gameErrors;
  platform::ContentChecks checks(store, main, "", gameErrors);
  game->CheckContent(checks);
  if (!gameErrors.empty()) return CannotStart(gameErrors.front(), "its main scene");

  const ResourcesManager* catalogue = scene.FindComponent<ResourcesManager>(true);
  if (catalogue && catalogue->numberMaps < 1)
    return CannotStart(
        {main, "",
         "numberMaps: expected at least 1 level template, got " + std::to_string(catalogue->numberMaps)},
        "its first level");

  // The roster: Game's check has seen that the summoner is there.
  const SummonManager* summoner = game->summonManager.Get();
  std::vector<std::string> roster;
  for (std::size_t i = 0; summoner && i < summoner->allDinos.size(); ++i) {
    const Dino* dino = summoner->allDinos[i].Get();
    if (!dino)
      return CannotStart({main, "", "allDinos: roster entry " + std::to_string(i) + " is missing"},
                         "its roster");
    roster.push_back(store.PathOf(&dino->sceneObject()));
  }
  if (summoner && roster.empty())
    return CannotStart({main, "", "allDinos: the roster is empty"}, "its roster");
  if (auto e = TemplateError(root, roster)) return CannotStart(*e, "its roster");

  const std::string firstLevel = std::string(ResourcesManager::PATH_MAP) + "Map0";
  const auto noMap = [](const platform::SceneObject& o) {
    return o.GetComponent<Map>() ? std::string() : std::string("no Map on the template's root");
  };
  if (auto e = TemplateError(root, {firstLevel}, noMap)) return CannotStart(*e, "its first level");
  return std::nullopt;
}

}  // namespace game
