/*
 * Checks DataManager's saved progress against a real PreferenceStore, looking both at what its
 * methods return and at the raw keys they leave behind. The tests build their own TestWorld, so
 * stored entries and log lines don't carry over from one to the next. Some open a prefs.json in a
 * temporary directory to follow progress through the file, while the rest work on the store in
 * memory. The keys DataManager reads end in the version 1, so LEVEL becomes LEVEL1 and Map3
 * becomes Map31; a value planted for it must use that full key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "base/data_manager.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {
// Members are initialised in the order they are declared, and both data and store are taken from
// world, so world has to stay first. The pointer and the reference lead into world and must not
// outlive it.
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
    // A new directory for each case keeps the count of files set aside at one; a shared one would
    // still hold the first case's copy.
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
    // The refused 7 counts for nothing here: the step starts from the default level 1 and stores
    // 2.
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
  // prefs.json is the only file allowed here; a copy set aside would make the count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DataManager, LevelGoesUpByOneAndDownNeverBelowOne) {
  DataWorld w;
  EXPECT_EQ(w.data->NextLevel(), 2);
  EXPECT_EQ(w.data->GetLevel(), 2);
  EXPECT_EQ(w.store.GetInt("LEVEL1"), 2) << "stored under the name plus version";
  EXPECT_EQ(w.data->PrevLevel(), 1);
  // Repeated at level 1 to reach the lower bound: the first call steps from 2 to 1, the second has
  // nowhere to go.
  EXPECT_EQ(w.data->PrevLevel(), 1);
  EXPECT_EQ(w.store.GetInt("LEVEL1"), 1);
}

TEST(DataManager, LevelStepsStopAtTheEndsOfTheStoredRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // next and prev are the results expected of one step from stored. Going up stops at kMax, since
  // adding 1 there would overflow int. Going down gives at least 1, so kMin and 0 both end at 1.
  // NextLevel has no such floor: from kMin it goes to kMin + 1, still a negative level.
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
    // NextLevel has just overwritten the entry, so it is put back for PrevLevel to start from the
    // same number.
    w.store.SetInt("LEVEL1", c.stored);
    EXPECT_EQ(w.data->PrevLevel(), c.prev) << c.stored;
    EXPECT_EQ(w.store.GetInt("LEVEL1"), c.prev) << c.stored;
  }
}

TEST(DataManager, CharacterUnlocksKeepTheVersionSuffixApart) {
  DataWorld w;
  EXPECT_TRUE(w.data->IsUnlockNumCharacter(0));
  // Character 0 is unlocked from the start, and as the store began empty, the 1 found here was put
  // there by the query itself. This is a read that writes.
  EXPECT_EQ(w.store.GetInt("NUMCHARACTER01"), 1);
  EXPECT_FALSE(w.data->IsUnlockNumCharacter(3));
  w.data->UnlockNumCharacter(3);
  EXPECT_EQ(w.store.GetInt("NUMCHARACTER31"), 1);
  EXPECT_TRUE(w.data->IsUnlockNumCharacter(3));
  w.data->UnlockNumCharacter(11);
  // The number and the version are joined without a separator: 11 and 1 give NUMCHARACTER111,
  // while character 1 gives NUMCHARACTER11. Matching by key prefix instead of by whole key would
  // confuse the two.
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
  // The default passed is true on purpose: a false result can then come only from the stored 2,
  // which shows that the default serves absent keys and not odd values.
  EXPECT_FALSE(w.data->GetBool("FLAG", true)) << "2 is not exactly 1";
  EXPECT_TRUE(w.data->GetBool("ABSENT", true));
  w.store.SetInt("NUMCHARACTER51", 2);
  EXPECT_FALSE(w.data->IsUnlockNumCharacter(5));
}

TEST(DataManager, DeleteAllOnlyWhenForced) {
  DataWorld w;
  w.data->NextLevel();
  // This key lacks the version suffix and is written past the manager, so the forced delete has to
  // clear the whole store, not just the manager's own keys.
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

// ---- the collection's found entries and the levels' records ----

TEST(DataManager, FoundEntriesAndLevelRecordsSurviveARestartThroughTheFile) {
  testing_support::TempDir dir;
  {
    TestWorld world;
    PreferenceStore& store = world.scene().System<Preferences>();
    store.Open(dir / "prefs.json");
    auto* data = world.Create("Data")->AddComponent<DataManager>();
    EXPECT_FALSE(data->IsDinoFound("Gustwing"));
    EXPECT_TRUE(data->SetDinoFound("Gustwing")) << "the first summon is new";
    EXPECT_FALSE(data->SetDinoFound("Gustwing")) << "the second is not";
    // With a par of 10, 12.5 seconds is within the 20 that still earn three stars, hence the 3
    // read back below.
    data->RecordWin("Map3", 12.5f, 10);
    ASSERT_TRUE(store.Save());
  }
  TestWorld world;
  PreferenceStore& store = world.scene().System<Preferences>();
  store.Open(dir / "prefs.json");
  auto* data = world.Create("Data")->AddComponent<DataManager>();
  EXPECT_TRUE(data->IsDinoFound("Gustwing"));
  EXPECT_FALSE(data->IsDinoFound("Skyfin"));
  EXPECT_EQ(data->CountFound({"Gustwing", "Skyfin", "Plodder"}), 1);
  EXPECT_EQ(store.GetInt("FOUND_Gustwing1", 0), 1) << "prefix, name and version, as every key";
  const std::optional<LevelRecord> record = data->GetLevelRecord("Map3");
  ASSERT_TRUE(record);
  EXPECT_FLOAT_EQ(record->bestTime, 12.5f);
  EXPECT_EQ(record->stars, 3);
  EXPECT_FLOAT_EQ(store.GetFloat("BEST_TIME_Map31", 0), 12.5f);
  EXPECT_EQ(store.GetInt("STARS_Map31", 0), 3);
}

TEST(DataManager, AWinKeepsTheBestTimeAndTheMostStarsEvenWhenSlower) {
  DataWorld w;
  EXPECT_FALSE(w.data->GetLevelRecord("Map5")) << "an old save: no record";
  const struct {
    float seconds;
    int stars;
    float best;
    bool newBest;
    int storedStars;
  } wins[] = {
      {40, 1, 40, true, 1},   // first win, slow: one star, and the best so far
      {30, 2, 30, true, 2},   // faster: a new best, two stars
      {36, 1, 30, false, 2},  // slower again: the best and the stars stay
      {18, 3, 18, true, 3},   // within the three-star time
      {50, 1, 18, false, 3},
  };
  // The wins share one store and build on each other, so their order matters. At 36 seconds the
  // result reports 1 star for that run, yet the best time of 30 and the stored 2 stars remain:
  // r.stars is the run's own, while the record keeps the maximum.
  for (const auto& win : wins) {
    const WinResult r = w.data->RecordWin("Map5", win.seconds, 10);
    EXPECT_EQ(r.stars, win.stars) << win.seconds;
    EXPECT_FLOAT_EQ(r.bestTime, win.best) << win.seconds;
    EXPECT_EQ(r.newBest, win.newBest) << win.seconds;
    EXPECT_EQ(w.data->GetLevelRecord("Map5")->stars, win.storedStars) << win.seconds;
  }
  EXPECT_FALSE(w.data->GetLevelRecord("Map6")) << "each level its own record";
}

// A value the game never writes (an edited or damaged file) is refused once, naming the key, and
// reads as absent; the next summon or win writes a good value over it.
TEST(DataManager, BadFoundAndRecordValuesAreRefusedWithALineNamingTheKey) {
  const struct {
    const char* key;
    PreferenceStore::Value value;
  } cases[] = {
      {"FOUND_Skyfin1", std::int32_t{2}},
      {"FOUND_Skyfin1", 1.0f},
      {"FOUND_Skyfin1", std::string("yes")},
      {"STARS_Map21", std::int32_t{0}},
      {"STARS_Map21", std::int32_t{4}},
      {"STARS_Map21", 2.0f},
      {"BEST_TIME_Map21", -3.0f},
      {"BEST_TIME_Map21", std::int32_t{12}},
      {"BEST_TIME_Map21", std::string("fast")},
      {"BEST_TIME_Map21", std::numeric_limits<float>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    DataWorld w;
    const bool found = std::string(c.key).starts_with("FOUND_");
    // The other half of a record is good, so that only the bad value is to blame.
    if (!found) {
      w.store.SetFloat("BEST_TIME_Map21", 9.0f);
      w.store.SetInt("STARS_Map21", 2);
    }
    // The variant carries the exact type to plant, so the visitor picks the matching setter.
    // Passing the int 12 to SetFloat would turn it into a valid time and defeat the case.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>)
            w.store.SetInt(c.key, v);
          else if constexpr (std::is_same_v<T, float>)
            w.store.SetFloat(c.key, v);
          else
            w.store.SetString(c.key, v);
        },
        c.value);
    if (found) {
      EXPECT_FALSE(w.data->IsDinoFound("Skyfin"));
      EXPECT_FALSE(w.data->IsDinoFound("Skyfin"));
      EXPECT_TRUE(w.data->SetDinoFound("Skyfin"));
      EXPECT_TRUE(w.data->IsDinoFound("Skyfin"));
    } else {
      EXPECT_FALSE(w.data->GetLevelRecord("Map2"));
      EXPECT_FALSE(w.data->GetLevelRecord("Map2"));
      // Where only the stars are bad, the stored time of 9 is still faster than 15, yet the win
      // counts as a new best: one bad half voids the whole record.
      EXPECT_TRUE(w.data->RecordWin("Map2", 15, 10).newBest) << "nothing stands to beat";
      EXPECT_TRUE(w.data->GetLevelRecord("Map2"));
    }
    int lines = 0;
    // Each comparison adds 1 for a line that contains the key and 0 for one that doesn't. The good
    // value written above must add no line of its own.
    for (const std::string& line : w.world.log()) lines += line.find(c.key) != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line, naming the key, however often it is read";
  }
}
