#include <gtest/gtest.h>

#include "base/data_manager.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "frame/level_banner.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "platform/render/sprite.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

std::string TextOf(SceneObject* o) {
  const Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no text>";
}

}  // namespace

// The in-game menu tells, before painting, which level this is and what the course asks for:
// the stored level's number, the kind's icon and its sentence in the player's language, and it
// follows a change of language and the next level.
TEST(LevelBanner, ShowsTheLevelNumberAndItsKindInTheCurrentLanguage) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  ASSERT_FALSE(LoadScene("Main", world.scene()).empty());
  world.Step(3);
  ASSERT_TRUE(KVBehaviour::GAME && KVBehaviour::GAME->map());
  ASSERT_EQ(KVBehaviour::GAME->map()->sceneObject().name, "Map0");
  KVBehaviour::GAME->SetState(States::Playing);  // the play button: the painting starts
  world.Step(1);
  SceneObject* banner = world.scene().Find("UI/MenuGame/LevelBanner");
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(banner->GetComponent<LevelBanner>(), nullptr);
  SceneObject* number = world.scene().Find("UI/MenuGame/LevelBanner/Number");
  SceneObject* kind = world.scene().Find("UI/MenuGame/LevelBanner/Kind");
  const Image* icon = world.scene().Find("UI/MenuGame/LevelBanner/Icon")->GetComponent<Image>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(TextOf(number), "Level 1");
  EXPECT_EQ(TextOf(kind), "Solid ground: walkers race it");
  ASSERT_TRUE(icon->sprite);
  EXPECT_EQ(icon->sprite.Get()->name, "Walk");

  // Winning the fifth level leads to the sixth, a water course.
  KVBehaviour::DATAMANAGER->SetInt(DataManager::LEVEL, 5);
  KVBehaviour::GAME->SetState(States::Win);
  world.Step(2);
  KVBehaviour::GAME->SetState(States::Home);
  world.Step(3);
  ASSERT_EQ(KVBehaviour::GAME->map()->sceneObject().name, "Map5");
  KVBehaviour::GAME->SetState(States::Playing);
  world.Step(1);
  EXPECT_EQ(TextOf(number), "Level 6");
  EXPECT_EQ(TextOf(kind), "Water ahead: only swimmers cross");
  EXPECT_EQ(icon->sprite.Get()->name, "Water");
  EXPECT_TRUE(icon->enabled());

  KVManager::instance->i18nManager->NextLanguages();  // EN -> FR
  EXPECT_EQ(TextOf(number), "Niveau 6");
  EXPECT_EQ(TextOf(kind), "De l'eau : seuls les nageurs passent");
}
