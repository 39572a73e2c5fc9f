/*
 * Checks the shipped main scene in two ways: by running it, and by giving edited copies to the
 * content checker. The first test loads the scene, steps it and reads the result through the
 * singletons. The others go through CheckEditedMainScene, which parses the shipped scene, applies
 * one edit, writes it to a temporary content root and returns the checker's messages. The unedited
 * scene must give no errors, which is what ties an error in an edited copy to its edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "frame/resources_manager.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "platform/render/sprite.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/no_internet_manager.h"
#include "publisher/sound_manager.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

TEST(MainScene, StartsIntoHomeWithTheFirstLevelAndCountsTheLaunch) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  // Stored before the scene loads, because starting it raises the count. Beginning at 6 and ending
  // at 7 shows exactly one increase over all the steps.
  world.scene().System<Preferences>().SetInt(KVManager::PLAYER_LAUNCH_COUNT, 6);
  ASSERT_FALSE(LoadScene("Main", world.scene()).empty());
  world.Step(600);
  ASSERT_TRUE(KVBehaviour::GAME);
  EXPECT_EQ(KVBehaviour::GAME->state(), States::Home);
  ASSERT_TRUE(KVBehaviour::GAME->map());
  EXPECT_EQ(KVBehaviour::GAME->map()->sceneObject().name, "Map0");
  EXPECT_TRUE(KVBehaviour::KVMANAGER) << "the services root comes first in the scene";
  EXPECT_EQ(KVManager::instance->config().adverts.loadSeconds, 1.5f)
      << "the configuration asset is the scene's";
  EXPECT_EQ(world.scene().System<Preferences>().GetInt(KVManager::PLAYER_LAUNCH_COUNT), 7);
  ASSERT_TRUE(KVBehaviour::RESOURCESMANAGER);
  // Both sides come from the shipped content, so adding a template without raising numberMaps
  // fails here.
  EXPECT_EQ(KVBehaviour::RESOURCESMANAGER->numberMaps, ResourcesManager::GetCount("Maps", "Map*"))
      << "numberMaps counts the shipped level templates";
  ASSERT_TRUE(KVManager::instance->noInternetManager);
  ASSERT_TRUE(KVManager::instance->noInternetManager->canvas);
  EXPECT_FALSE(KVManager::instance->noInternetManager->canvas->activeSelf()) << "the overlay starts hidden";
  auto flag = KVManager::instance->i18nManager->GetCurrentStrite();
  ASSERT_TRUE(flag) << "every language of the tables has its flag";
  EXPECT_EQ(flag->name, "EN");
  ASSERT_TRUE(KVManager::instance->soundManager);
  // A missing effect is only logged, so the check is that the log stays free of that message.
  KVManager::instance->soundManager->PlayEffect("WallBreak", 1, 1, "", 0.03f);
  EXPECT_FALSE(world.Logged("[SOUNDMANAGER] EFFECT NOT FOUND"));
  for (const std::string& line : world.log())
    EXPECT_EQ(line.find("Main.json"), std::string::npos) << "the scene loads without errors: " << line;
}

namespace {

/// The errors of the shipped content with its main scene changed by `edit`: the shipped
/// resources stand in a temporary content root beside the edited scene.
std::vector<std::string> CheckEditedMainScene(const std::function<void(nlohmann::json&)>& edit) {
  // The checker needs the component types registered before it can judge the scene's fields.
  game_test::UseShippedContent();
  const auto shipped = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content";
  testing_support::TempDir dir;
  const auto root = std::filesystem::path(dir.path());
  // The resources are linked, not copied, so the checker reads the shipped assets and only the
  // scene differs.
  std::filesystem::create_directory_symlink(shipped / "Resources", root / "Resources");
  std::filesystem::copy_file(shipped / "layers.json", root / "layers.json");
  // Opening a file for writing does not create its folder, so the folder has to be made first.
  std::filesystem::create_directories(root / "scenes");
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(shipped / "scenes/Main.json"));
  edit(scene);
  // The unnamed stream closes at the end of this statement, so the scene is completely written
  // before the checker reads it.
  std::ofstream(root / "scenes/Main.json") << scene.dump(1);
  std::vector<std::string> errors;
  for (const auto& e : CheckContent(root).errors) errors.push_back(e.ToString());
  // The temporary root goes away on return, so Resources is pointed back at the shipped content
  // for whatever runs next.
  platform::Resources::SetContentRoot(shipped);
  return errors;
}

// The pointer leads into the scene itself, so writing through it edits the scene; it holds only
// until roots are added or removed. The result is null when no root has the name, and the edits
// below dereference it at once, so they must name roots that exist.
nlohmann::json* RootNamed(nlohmann::json& scene, const std::string& name) {
  for (auto& o : scene)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

// An object without components gains a null entry from the lookup; looping over null visits
// nothing, so the result is null.
nlohmann::json* ComponentOf(nlohmann::json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// Matches a part of a message, since the full text also carries the file and the path to the
// component. An empty list reports nothing.
bool Reports(const std::vector<std::string>& errors, const std::string& part) {
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

}  // namespace

TEST(MainSceneContent, TheShippedSceneHasEverySingletonInAWorkingOrderAndNoMissingReference) {
  const std::vector<std::string> errors = CheckEditedMainScene([](nlohmann::json&) {});
  // The message is evaluated only when the expectation fails, and then the list has a first
  // element.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each case makes one change and looks for its message among all errors, as a single change may
// cause several.
TEST(MainSceneContent, AMissingReferenceOrSingletonOrAnOrderThatCannotWorkIsAnError) {
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    const char* reported;
  } cases[] = {
      {"a menu left unset",
       [](nlohmann::json& s) { (*ComponentOf(*RootNamed(s, "Game"), "Game"))["menuWin"] = nullptr; },
       "/menuWin: not set: the game needs it to run a level"},
      {"another menu as the screen of a level in play",
       [](nlohmann::json& s) { (*ComponentOf(*RootNamed(s, "Game"), "Game"))["menuGame"] = "UI/MenuHome"; },
       "/menuGame: not the screen of a level in play (MenuGame)"},
      {"the effects catalogue left unset",
       [](nlohmann::json& s) { (*ComponentOf(*RootNamed(s, "Game"), "Game"))["vfxManager"] = nullptr; },
       "/vfxManager: not set"},
      {"a reference to an object that is not there",
       [](nlohmann::json& s) { (*ComponentOf(*RootNamed(s, "Game"), "Game"))["summonManager"] = "Sumon"; },
       "reference \"Sumon\" finds nothing"},
      {"no camera rig",
       [](nlohmann::json& s) {
         s.erase(
             std::find_if(s.begin(), s.end(), [](const nlohmann::json& o) { return o["name"] == "Cam"; }));
       },
       "no camera rig (Cam) in the scene beside the game"},
      {"the camera rig before the game",
       [](nlohmann::json& s) {
         auto cam =
             std::find_if(s.begin(), s.end(), [](const nlohmann::json& o) { return o["name"] == "Cam"; });
         // Copied before the erase, which invalidates the iterator; the copy then goes in front of
         // every other root.
         nlohmann::json rig = *cam;
         s.erase(cam);
         s.insert(s.begin(), rig);
       },
       "the camera rig (Cam) comes before the game"},
      {"the services root after the game",
       [](nlohmann::json& s) {
         auto kv = std::find_if(s.begin(), s.end(),
                                [](const nlohmann::json& o) { return o["name"] == "KVManager"; });
         // The same move in the other direction: the copy is appended, so the services root ends
         // up last.
         nlohmann::json services = *kv;
         s.erase(kv);
         s.push_back(services);
       },
       "the services root (KVManager) comes after the game"},
      {"a settings switch without its state words",
       [](nlohmann::json& s) {
         // The settings panel is found by its component among the direct children of the services
         // root, so its object name does not matter.
         for (auto& child : (*RootNamed(s, "KVManager"))["children"])
           if (nlohmann::json* panel = ComponentOf(child, "SettingManager"))
             (*panel)["tVibrationState"] = nullptr;
       },
       "/tVibrationState: not set: the switch would show its state by its tint alone"},
  };
  for (const auto& c : cases) {
    // The shipped scene is parsed afresh for every case, so edits do not add up.
    const std::vector<std::string> errors = CheckEditedMainScene(c.edit);
    EXPECT_TRUE(Reports(errors, c.reported))
        << c.name << ": " << (errors.empty() ? "no error" : errors.front());
  }
}
