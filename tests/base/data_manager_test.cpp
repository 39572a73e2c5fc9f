#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "base/data_manager.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {
struct DataWorld {
  TestWorld world;
  DataManager* data = world.Create("Data")->AddComponent<DataManager>();
  PreferenceStore& store = world.scene().System<Preferences>();
};
}  // namespace

TEST(DataManager, FreshStoreDefaults) {
  DataWorld w;
  EXPECT_EQ(KVBehaviour::DATAMANAGER.Get(), w.data);
  EXPECT_EQ(w.data->GetLevel(), 1);
  EXPECT_EQ(w.data->GetPseudo(), "Player");
  EXPECT_EQ(w.data->GetNumCharacter(), -1);
  EXPECT_EQ(w.data->GetSkillUnlockStatus("SKILL_FLY"), 0);
  EXPECT_TRUE(w.store.entries().empty()) << "reads create nothing";
}

// A level stored as another type cannot be played, but it is the player's progress: the file is
// kept aside, as one with an unusable entry is, before the first win writes over it.
TEST(DataManager, ALevelOfTheWrongTypeIsSetAsideBeforeItIsReplaced) {
  const std::pair<const char*, const char*> cases[] = {{"{\"string\": \"7\"}", "a string"},
                                                       {"{\"float\": 7.0}", "a float"}};
  for (const auto& [entry, kind] : cases) {
    SCOPED_TRACE(entry);
    testing_support::TempDir dir;
    const std::string original = std::string("{\"entries\": {\"LEVEL1\": ") + entry +
                                 ", \"PSEUDO1\": {\"string\": \"Ada\"}}, \"version\": 1}";
    testing_support::WriteText(dir / "prefs.json", original);
    TestWorld world;
    PreferenceStore& store = world.scene().System<Preferences>();
    store.Open(dir / "prefs.json");
    auto* data = world.Create("Data")->AddComponent<DataManager>();
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_TRUE(world.Logged(std::string("LEVEL1 holds ") + kind + ", not a level number")) << kind;
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("prefs.json.corrupt-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testing_support::ReadText(aside.front()), original) << "the progress is kept as it was";
    data->NextLevel();
    ASSERT_TRUE(store.Save());
    PreferenceStore reread;
    reread.Open(dir / "prefs.json");
    EXPECT_EQ(reread.GetInt("LEVEL1", 0), 2);
    EXPECT_EQ(reread.GetString("PSEUDO1"), "Ada") << "the other entries are written back";
  }
}

TEST(DataManager, AWholeNumberLevelLeavesTheFileAlone) {
  testing_support::TempDir dir;
  testing_support::WriteText(dir / "prefs.json", "{\"entries\": {\"LEVEL1\": {\"int\": 7}}, \"version\": 1}");
  TestWorld world;
  world.scene().System<Preferences>().Open(dir / "prefs.json");
  auto* data = world.Create("Data")->AddComponent<DataManager>();
  EXPECT_EQ(data->GetLevel(), 7);
  EXPECT_FALSE(world.scene().System<Preferences>().dirty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DataManager, LevelGoesUpByOneAndDownNeverBelowOne) {
  DataWorld w;
  EXPECT_EQ(w.data->NextLevel(), 2);
  EXPECT_EQ(w.data->GetLevel(), 2);
  EXPECT_EQ(w.store.GetInt("LEVEL1"), 2) << "stored under the name plus version";
  EXPECT_EQ(w.data->PrevLevel(), 1);
  EXPECT_EQ(w.data->PrevLevel(), 1);
  EXPECT_EQ(w.store.GetInt("LEVEL1"), 1);
}

TEST(DataManager, LevelStepsStopAtTheEndsOfTheStoredRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int stored, next, prev;
  };
  // A stored level may be anything the preference file holds, however the game never writes it.
  const Case cases[] = {{kMax, kMax, kMax - 1},
                        {kMax - 1, kMax, kMax - 2},
                        {kMin, kMin + 1, 1},
                        {kMin + 1, kMin + 2, 1},
                        {0, 1, 1},
                        {7, 8, 6}};
  for (const Case& c : cases) {
    DataWorld w;
    w.store.SetInt("LEVEL1", c.stored);
    EXPECT_EQ(w.data->NextLevel(), c.next) << c.stored;
    EXPECT_EQ(w.data->GetLevel(), c.next) << c.stored;
    w.store.SetInt("LEVEL1", c.stored);
    EXPECT_EQ(w.data->PrevLevel(), c.prev) << c.stored;
    EXPECT_EQ(w.store.GetInt("LEVEL1"), c.prev) << c.stored;
  }
}

TEST(DataManager, CharacterUnlocksKeepTheVersionSuffixApart) {
  DataWorld w;
  EXPECT_TRUE(w.data->IsUnlockNumCharacter(0));
  EXPECT_EQ(w.store.GetInt("NUMCHARACTER01"), 1);
  EXPECT_FALSE(w.data->IsUnlockNumCharacter(3));
  w.data->UnlockNumCharacter(3);
  EXPECT_EQ(w.store.GetInt("NUMCHARACTER31"), 1);
  EXPECT_TRUE(w.data->IsUnlockNumCharacter(3));
  w.data->UnlockNumCharacter(11);
  EXPECT_TRUE(w.store.HasKey("NUMCHARACTER111"));
  EXPECT_FALSE(w.data->IsUnlockNumCharacter(1)) << "character 1 is NUMCHARACTER11, not character 11's key";
  w.data->SetNumCharacter(4);
  EXPECT_EQ(w.store.GetInt("NUMCHARACTER1"), 4);
}

TEST(DataManager, SkillsPseudoAndBoolsReadOnlyExactOne) {
  DataWorld w;
  w.data->SetSkillPermantlyUnlocked("SKILL_FLY");
  EXPECT_EQ(w.data->GetSkillUnlockStatus("SKILL_FLY"), 1);
  EXPECT_EQ(w.store.GetInt("SKILL_FLY1"), 1);
  w.data->SetPseudo("Rex");
  EXPECT_EQ(w.store.GetString("PSEUDO1"), "Rex");
  w.store.SetInt("FLAG1", 2);
  EXPECT_FALSE(w.data->GetBool("FLAG", true)) << "2 is not exactly 1";
  EXPECT_TRUE(w.data->GetBool("ABSENT", true));
  w.store.SetInt("NUMCHARACTER51", 2);
  EXPECT_FALSE(w.data->IsUnlockNumCharacter(5));
}

TEST(DataManager, DeleteAllOnlyWhenForced) {
  DataWorld w;
  w.data->NextLevel();
  w.store.SetInt("KV_PLAYER_LAUNCH_COUNT", 3);
  w.data->DeleteAll(false);
  EXPECT_EQ(w.store.entries().size(), 2u);
  w.data->DeleteAll(true);
  EXPECT_TRUE(w.store.entries().empty()) << "every key of every prefix";
}

TEST(DataManager, ObjectsRoundTripAndAnUnreadableEntryGivesTheDefaultWithOneLogLine) {
  DataWorld w;
  w.data->SetArray<int>("SCORES", {3, 1, 2});
  EXPECT_EQ(w.data->GetArray<int>("SCORES", "[]"), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(w.data->GetArray<int>("NONE", "[7]"), (std::vector<int>{7}));
  w.store.SetString("BROKEN1", "{not json");
  EXPECT_TRUE(w.data->GetArray<int>("BROKEN", "[]").empty());
  EXPECT_TRUE(w.world.Logged("[DataManager] preference BROKEN1 is not the expected JSON"));
  EXPECT_EQ(w.store.GetString("BROKEN1"), "{not json") << "nothing stored is lost";
}
