// The skins the collection shows as seen, kept beside the found entries in the progress store.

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
struct SkinsWorld {
  TestWorld world;
  DataManager* data = world.Create("Data")->AddComponent<DataManager>();
  PreferenceStore& store = world.scene().System<Preferences>();
};
}  // namespace

TEST(SkinsSeen, ASaveFromBeforeTheCollectionHasSeenNoneAndReadingWritesNothing) {
  SkinsWorld w;
  EXPECT_EQ(w.data->GetSkinsSeen("Chomper"), 0);
  EXPECT_TRUE(w.store.entries().empty());
  EXPECT_TRUE(w.world.log().empty());
}

// Each summon adds its skin to those seen; the same skin again stores nothing new, and a value
// that is no skin adds none.
TEST(SkinsSeen, SummonsAddTheirSkins) {
  SkinsWorld w;
  w.data->AddSkinSeen("Chomper", 1);
  EXPECT_EQ(w.store.GetInt("SKINS_Chomper1", -1), 2);
  w.data->AddSkinSeen("Chomper", 2);
  w.data->AddSkinSeen("Plodder", 0);
  EXPECT_EQ(w.data->GetSkinsSeen("Chomper"), 6);
  EXPECT_EQ(w.data->GetSkinsSeen("Plodder"), 1);
  ASSERT_TRUE(w.store.Save());
  const std::uint64_t writes = w.store.writeCount();
  w.data->AddSkinSeen("Chomper", 1);
  w.data->AddSkinSeen("Chomper", 3);
  w.data->AddSkinSeen("Chomper", -1);
  EXPECT_FALSE(w.store.dirty()) << "nothing new to store";
  EXPECT_EQ(w.store.writeCount(), writes);
  EXPECT_EQ(w.data->GetSkinsSeen("Chomper"), 6);
}

TEST(SkinsSeen, TheySurviveARestartThroughTheSavedFile) {
  testing_support::TempDir dir;
  {
    SkinsWorld w;
    w.store.Open(dir / "prefs.json");
    w.data->SetDinoFound("Wavefin");
    w.data->AddSkinSeen("Wavefin", 2);
    ASSERT_TRUE(w.store.Save());
  }
  SkinsWorld again;
  again.store.Open(dir / "prefs.json");
  EXPECT_TRUE(again.data->IsDinoFound("Wavefin"));
  EXPECT_EQ(again.data->GetSkinsSeen("Wavefin"), 4);
}

// A value no game writes is refused: read as no skin, with one log line naming the key and the
// file (once), and kept as it is until a summon writes over it.
TEST(SkinsSeen, ValuesOutOfRangeAreRefusedWithALogLineAndKept) {
  struct Case {
    PreferenceStore::Value value;
    const char* said;
  };
  const Case cases[] = {
      {std::int32_t{8}, "SKINS_Chomper1 holds 8, not a set of the skins A, B and C (0 to 7)"},
      {std::int32_t{-1}, "SKINS_Chomper1 holds -1, not a set"},
      {std::string("A"), "SKINS_Chomper1 holds the text \"A\", not a set"},
      {1.0f, "SKINS_Chomper1 holds 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    testing_support::TempDir dir;
    SkinsWorld w;
    w.store.Open(dir / "prefs.json");
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) w.store.SetInt("SKINS_Chomper1", v);
          if constexpr (std::is_same_v<T, float>) w.store.SetFloat("SKINS_Chomper1", v);
          if constexpr (std::is_same_v<T, std::string>) w.store.SetString("SKINS_Chomper1", v);
        },
        c.value);
    const PreferenceStore::Entries before = w.store.entries();
    w.world.ClearLog();
    EXPECT_EQ(w.data->GetSkinsSeen("Chomper"), 0);
    EXPECT_EQ(w.data->GetSkinsSeen("Chomper"), 0);
    ASSERT_EQ(w.world.log().size(), 1u) << "one line, however often it is read";
    EXPECT_NE(w.world.log()[0].find(c.said), std::string::npos) << w.world.log()[0];
    EXPECT_NE(w.world.log()[0].find(dir / "prefs.json"), std::string::npos) << w.world.log()[0];
    EXPECT_EQ(w.store.entries(), before) << "refused, not removed";
    w.data->AddSkinSeen("Chomper", 0);
    EXPECT_EQ(w.data->GetSkinsSeen("Chomper"), 1);
  }
}
