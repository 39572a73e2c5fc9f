/*
 * Exercises the record of found entries and seen skins against a real preference store, checking
 * both what the record answers and which keys and values land in the store. Summons write through
 * the record into the store, and reads come back through the same keys, so a test can enter from
 * either end. The later tests open a file in a temporary directory, either to carry values into a
 * second world or to have a path the log line can name.
 */
#include "base/collection_record.h"

#include <gtest/gtest.h>

#include <string>

#include "base/data_manager.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {
// Members initialise in declaration order: the world must exist before the component and the store
// reference taken from it, and the record comes last because it is built on the component.
struct RecordWorld {
  TestWorld world;
  DataManager* data = world.Create("Data")->AddComponent<DataManager>();
  PreferenceStore& store = world.scene().System<Preferences>();
  CollectionRecord record{*data};
};
}  // namespace

TEST(CollectionRecord, AFreshSaveHasFoundNothingAndReadingWritesNothing) {
  RecordWorld w;
  EXPECT_FALSE(w.record.IsFound("Chomper"));
  EXPECT_EQ(w.record.SkinsSeen("Chomper"), 0);
  EXPECT_EQ(w.record.FoundCount({"Chomper", "Plodder"}), 0);
  EXPECT_TRUE(w.store.entries().empty());
  EXPECT_TRUE(w.world.log().empty());
}

// Each summon finds its entry and adds its skin to those seen; the same summon again changes
// nothing stored.
TEST(CollectionRecord, SummonsFindEntriesAndCollectTheirSkins) {
  RecordWorld w;
  w.record.MarkSummoned("Chomper", 1);
  EXPECT_TRUE(w.record.IsFound("Chomper"));
  EXPECT_FALSE(w.record.IsFound("Plodder"));
  EXPECT_EQ(w.store.GetInt("FOUND_Chomper1", 0), 1);
  // Skins are kept as a bit set, so skin 1 is stored as 1 << 1 = 2. Adding skin 2 below gives 2 |
  // 4 = 6, while skin 0 alone gives 1.
  EXPECT_EQ(w.store.GetInt("SKINS_Chomper1", 0), 2);
  w.record.MarkSummoned("Chomper", 2);
  w.record.MarkSummoned("Plodder", 0);
  EXPECT_EQ(w.record.SkinsSeen("Chomper"), 6);
  EXPECT_EQ(w.record.SkinsSeen("Plodder"), 1);
  EXPECT_EQ(w.record.FoundCount({"Chomper", "Plodder", "Skyfin"}), 2);
  // Saving first clears the pending changes, so a dirty store after the repeated summon could only
  // come from that summon.
  ASSERT_TRUE(w.store.Save());
  const std::uint64_t writes = w.store.writeCount();
  w.record.MarkSummoned("Chomper", 1);
  EXPECT_FALSE(w.store.dirty()) << "nothing new to store";
  EXPECT_EQ(w.store.writeCount(), writes);
  // A skin outside A, B and C finds the entry and records no skin.
  w.record.MarkSummoned("Skyfin", 7);
  EXPECT_TRUE(w.record.IsFound("Skyfin"));
  EXPECT_EQ(w.record.SkinsSeen("Skyfin"), 0);
}

TEST(CollectionRecord, ItSurvivesARestartThroughTheSavedFile) {
  testing_support::TempDir dir;
  {
    RecordWorld w;
    w.store.Open(dir / "prefs.json");
    w.record.MarkSummoned("Wavefin", 2);
    ASSERT_TRUE(w.store.Save());
  }
  // A second world shares nothing with the first but the file; skin 2 comes back as 1 << 2 = 4.
  RecordWorld again;
  again.store.Open(dir / "prefs.json");
  EXPECT_TRUE(again.record.IsFound("Wavefin"));
  EXPECT_EQ(again.record.SkinsSeen("Wavefin"), 4);
}

// A value no game writes is refused: read as nothing, with one line naming the key and the
// file, and kept as it is until a summon writes over it.
TEST(CollectionRecord, ValuesOutOfRangeAreRefusedWithALogLineAndKept) {
  struct Case {
    const char* key;
    PreferenceStore::Value value;
    const char* said;
  };
  const Case cases[] = {
      {"FOUND_Chomper1", std::int32_t{2}, "FOUND_Chomper1 holds 2, expected 0 or 1"},
      {"FOUND_Chomper1", std::int32_t{-1}, "FOUND_Chomper1 holds -1, expected 0 or 1"},
      {"FOUND_Chomper1", std::string("yes"), "FOUND_Chomper1 holds no whole number"},
      {"SKINS_Chomper1", std::int32_t{8}, "SKINS_Chomper1 holds 8, expected a set of skins, 0 to 7"},
      {"SKINS_Chomper1", 1.0f, "SKINS_Chomper1 holds no whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    testing_support::TempDir dir;
    RecordWorld w;
    w.store.Open(dir / "prefs.json");
    // The setter must match the type held, since a value stored under another type would test a
    // different refusal.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) w.store.SetInt(c.key, v);
          if constexpr (std::is_same_v<T, float>) w.store.SetFloat(c.key, v);
          if constexpr (std::is_same_v<T, std::string>) w.store.SetString(c.key, v);
        },
        c.value);
    const PreferenceStore::Entries before = w.store.entries();
    // Drops anything logged during setup, so the single line expected below comes from the two
    // reads.
    w.world.ClearLog();
    const bool found = w.record.IsFound("Chomper");
    const int skins = w.record.SkinsSeen("Chomper");
    EXPECT_FALSE(found);
    EXPECT_EQ(skins, 0);
    ASSERT_EQ(w.world.log().size(), 1u);
    EXPECT_NE(w.world.log()[0].find(c.said), std::string::npos) << w.world.log()[0];
    EXPECT_NE(w.world.log()[0].find(dir / "prefs.json"), std::string::npos) << w.world.log()[0];
    EXPECT_EQ(w.store.entries(), before) << "refused, not removed";
    // The refused value counts as an empty set here: a stored 8 becomes 1, not 8 | 1 = 9.
    w.record.MarkSummoned("Chomper", 0);
    EXPECT_TRUE(w.record.IsFound("Chomper"));
    EXPECT_EQ(w.record.SkinsSeen("Chomper"), 1);
  }
}
