#include <gtest/gtest.h>

#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "frame/resources_manager.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "platform/render/sprite.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/no_internet_manager.h"
#include "publisher/sound_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

TEST(MainScene, StartsIntoHomeWithTheFirstLevelAndCountsTheLaunch) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  world.scene().System<Preferences>().SetInt(KVManager::PLAYER_LAUNCH_COUNT, 6);
  ASSERT_FALSE(LoadScene("Main", world.scene()).empty());
  world.Step(600);
  ASSERT_TRUE(KVBehaviour::GAME);
  EXPECT_EQ(KVBehaviour::GAME->state(), States::Home);
  ASSERT_TRUE(KVBehaviour::GAME->map());
  EXPECT_EQ(KVBehaviour::GAME->map()->sceneObject().name, "Map0");
  EXPECT_TRUE(KVBehaviour::KVMANAGER) << "the services root comes first in the scene";
  EXPECT_EQ(KVManager::instance->config().adverts.interstitialUnitId, "strandsaur-interstitial-main")
      << "the configuration asset is the scene's";
  EXPECT_EQ(world.scene().System<Preferences>().GetInt(KVManager::PLAYER_LAUNCH_COUNT), 7);
  ASSERT_TRUE(KVBehaviour::RESOURCESMANAGER);
  EXPECT_EQ(KVBehaviour::RESOURCESMANAGER->numberMaps, ResourcesManager::GetCount("Maps", "Map*"))
      << "numberMaps counts the shipped level templates";
  ASSERT_TRUE(KVManager::instance->noInternetManager);
  ASSERT_TRUE(KVManager::instance->noInternetManager->canvas);
  EXPECT_FALSE(KVManager::instance->noInternetManager->canvas->activeSelf()) << "the overlay starts hidden";
  auto flag = KVManager::instance->i18nManager->GetCurrentStrite();
  ASSERT_TRUE(flag) << "every language of the tables has its flag";
  EXPECT_EQ(flag->name, "EN");
  ASSERT_TRUE(KVManager::instance->soundManager);
  KVManager::instance->soundManager->PlayEffect("WallBreak", 1, 1, "", 0.03f);
  EXPECT_FALSE(world.Logged("[SOUNDMANAGER] EFFECT NOT FOUND"));
  for (const std::string& line : world.log())
    EXPECT_EQ(line.find("Main.json"), std::string::npos) << "the scene loads without errors: " << line;
}
