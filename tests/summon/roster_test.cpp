#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dna/dna_components.h"
#include "frame/game_world_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/render/render_module.h"
#include "platform/ui/text.h"
#include "presentation/presentation_components.h"
#include "run/player.h"
#include "run/run_components.h"
#include "summon/matching.h"
#include "summon/roster_table.h"
#include "summon/summon_proof.h"
#include "summon/summon_world.h"

using namespace platform;
using namespace game;
using summon_test::Profile;
using summon_test::SummonWorld;

// ---- One entry -----------------------------------------------------------------------------------

TEST(Dino, EachPaletteColourReadsItsStatAndAnyOtherColourReadsResistance) {
  SummonWorld s(1);
  Dino* d = s.Add("Probe", 1, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(d->SkillValueToCompare(dna_test::kPalette[static_cast<std::size_t>(slot)]), expected[slot])
        << slot;
  EXPECT_EQ(d->SkillValueToCompare(Color(0.5f, 0.5f, 0.5f, 1)), 0.1f);
  s.d.player->availableColors.push_back(Color(0.5f, 0.5f, 0.5f, 1));  // a sixth slot
  EXPECT_EQ(d->SkillValueToCompare(Color(0.5f, 0.5f, 0.5f, 1)), 0.1f);
}

TEST(Dino, TheLargestValueIsDominantAndATieIsDominantInBoth) {
  const struct {
    const char* name;
    Profile profile;
    std::vector<bool> dominant;  // by slot
  } cases[] = {
      {"one largest", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {false, false, false, false, true}},
      {"speed and stamina tie", {0, 0.4f, 0.2f, 0.4f, 0}, {false, true, false, true, false}},
      {"all zeros", {0, 0, 0, 0, 0}, {true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SummonWorld s(1);
    Dino* d = s.Add("Probe", 1, c.profile);
    for (std::size_t slot = 0; slot < 5; ++slot)
      EXPECT_EQ(d->IsDominantColor(dna_test::kPalette[slot]), c.dominant[slot]) << slot;
  }
}

TEST(Dino, TheScoreWeighsEachStatByItsSlotsMultiplier) {
  SummonWorld s(1);
  Dino* d = s.Add("Probe", 1, {0, 0.3f, 0.5f, 0, 0.2f});
  EXPECT_EQ(d->GetDinoScore(), 1730.0f);
  EXPECT_EQ(d->score, 1730.0f);
  summon_test::SetProfile(*d, {1, 0, 0, 1, 0});
  EXPECT_EQ(d->GetDinoScore(), (8000.0f + 160000.0f) * 20.0f);
}

// The authoring normalisation: only negatives change under a sum of at most 1; above it every
// value loses the whole excess and is floored at 0. Values in speed, resistance, force, stamina,
// health order.
TEST(Dino, TheAuthoringNormalisationTakesTheExcessOffEveryValue) {
  const struct {
    const char* name;
    std::array<float, 5> in, out;
    float total;
  } cases[] = {
      {"over by 0.2", {0.6f, 0.6f, 0, 0, 0}, {0.4f, 0.4f, 0, 0, 0}, 1.2f},
      {"a sum of 1 stays",
       {0.25f, 0.25f, 0.25f, 0.125f, 0.125f},
       {0.25f, 0.25f, 0.25f, 0.125f, 0.125f},
       1.0f},
      {"under 1 stays", {0.5f, 0, 0, 0.25f, 0}, {0.5f, 0, 0, 0.25f, 0}, 0.75f},
      {"a negative value becomes 0", {-0.25f, 0.5f, 0, 0, 0.25f}, {0, 0.5f, 0, 0, 0.25f}, 0.5f},
      {"over by 1: small values floor at 0", {1.5f, 0.25f, 0.25f, 0, 0}, {0.5f, 0, 0, 0, 0}, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SummonWorld s(1);
    Dino* d = s.Add("Probe", 1, {});
    d->speed = c.in[0];
    d->resistance = c.in[1];
    d->force = c.in[2];
    d->stamina = c.in[3];
    d->health = c.in[4];
    d->SetInspectorGUIStatSliders();
    EXPECT_FLOAT_EQ(d->speed, c.out[0]);
    EXPECT_FLOAT_EQ(d->resistance, c.out[1]);
    EXPECT_FLOAT_EQ(d->force, c.out[2]);
    EXPECT_FLOAT_EQ(d->stamina, c.out[3]);
    EXPECT_FLOAT_EQ(d->health, c.out[4]);
    EXPECT_FLOAT_EQ(d->total, c.total) << "the sum before the change";
    EXPECT_EQ(d->score, d->ProfileScore());
    EXPECT_EQ(d->showScore, d->score);
  }
}

// ---- Content errors --------------------------------------------------------------------------------

namespace {

// A content root holding a Summon over the named roster templates, each entry's fields given as
// JSON text, with three skins each from one shipped picture.
struct RosterContent {
  game_test::ContentRoot content;

  RosterContent() {
    // What the entries and the strand name: the roster entry, the strand's parts, the skins.
    for (RegistrationFn fn : {&RegisterSummonComponents, &RegisterDnaComponents, &RegisterRunComponents,
                              &RegisterRenderComponents})
      AddComponentRegistration(fn);
    RegisterAllComponents();
    const auto skin = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content/Resources/Dinos/Plodder_A.png";
    std::filesystem::create_directories(std::filesystem::path(content.path()) / "Resources/Dinos");
    std::filesystem::copy_file(skin, std::filesystem::path(content.path()) / "Resources/Dinos/Skin.png");
    Strand(8);
  }

  /// The strand template whose balls the proof counts.
  void Strand(int balls) const {
    std::string children;
    for (int i = 0; i < balls; ++i)
      children += std::string(i ? ", " : "") + R"({"name": "Ball", "components": [{"type": "DnaBall"}]})";
    content.Write("Resources/Effects/DnaSeq.json",
                  R"({"name": "DnaSeq", "components": [{"type": "Dna"}], "children": [)" + children + "]}");
  }

  /// An entry whose skins go on the renderer of its child "Body", or, without `body`, on nothing.
  void Entry(const std::string& name, const std::string& fields, bool body = true) const {
    content.Write("Resources/Dinos/" + name + ".json",
                  R"({"name": ")" + name + R"(", "components": [{"type": "Dino", "dinoName": ")" + name +
                      "\", " + (body ? R"("rend": "Body", )" : "") + fields + "}], " +
                      R"("children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]}]})");
  }

  /// The main scene: the summon over `names`, and, when `decors` is given, an effects catalogue
  /// with decors of those names.
  void Summon(const std::vector<std::string>& names, int summonIndex,
              const std::vector<std::string>* decors = nullptr) const {
    std::string list;
    for (const std::string& n : names) list += std::string(list.empty() ? "" : ", ") + "\"@Dinos/" + n + "\"";
    std::string catalogue;
    if (decors) {
      std::string entries;
      for (const std::string& d : *decors) {
        content.Write("Resources/Decors/" + d + ".json", R"({"name": ")" + d + R"("})");
        entries += std::string(entries.empty() ? "" : ", ") + R"({"name": ")" + d +
                   R"(", "prefab": "@Decors/)" + d + "\"}";
      }
      catalogue = R"(, {"name": "Vfx", "components": [{"type": "VfxManager", "decors": [)" + entries + "]}]}";
    }
    content.Write("scenes/Main.json",
                  R"([{"name": "Summon", "components": [{"type": "SummonManager", "summonIndex": )" +
                      std::to_string(summonIndex) + R"(, "allDinos": [)" + list + "]}]}" + catalogue + "]");
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> got;
    for (const auto& e : CheckContent(content.path()).errors) got.push_back(e.ToString());
    return got;
  }

  std::string File(const std::string& relative) const {
    return std::filesystem::path(content.path()).filename().string() + "/" + relative;
  }
};

const std::string kSkins = R"("skin": ["Dinos/Skin", "Dinos/Skin", "Dinos/Skin"])";

}  // namespace

TEST(RosterContent, TheCheckerNamesEachBrokenEntryAndTheRosterIndexOutside) {
  RosterContent r;
  r.Entry("Good", R"("resistance": 1, "possibleMaps": ["Grove"], )" + kSkins);
  r.Entry("NoDecor", R"("speed": 1, "possibleMaps": [], )" + kSkins);
  r.Entry("BlankDecor", R"("health": 1, "possibleMaps": [""], )" + kSkins);
  r.Entry("OddType", R"("stamina": 1, "possibleMaps": ["Grove"], "dinoType": 5, )" + kSkins, false);
  r.Entry("OneSkin",
          R"("force": 1, "possibleMaps": ["Grove"], "bodyTexture": "SkinB", "skin": ["Dinos/Skin"])");
  r.Summon({"Good", "NoDecor", "BlankDecor", "OddType", "OneSkin"}, 5);
  const std::vector<std::string> expected = {
      r.File("Resources/Dinos/BlankDecor.json") +
          ": /components/0/possibleMaps: entry 0: expected a decor name, got \"\"",
      r.File("Resources/Dinos/NoDecor.json") +
          ": /components/0/possibleMaps: expected at least one decor name, got none",
      r.File("Resources/Dinos/OddType.json") + ": /components/0/dinoType: expected Walk, Fly or Swim, got 5",
      r.File("Resources/Dinos/OddType.json") +
          ": /components/0/rend: not set: the skin the painting chooses is not applied",
      r.File("Resources/Dinos/OneSkin.json") +
          ": /components/0/bodyTexture: expected a skin index, 0 to 1 - 1, got 1",
      r.File("Resources/Dinos/OneSkin.json") +
          ": /components/0/skin: expected 3 skins (SkinA, SkinB, SkinC), got 1",
      r.File("scenes/Main.json") +
          ": /0/components/0/summonIndex: expected a roster index, 0 to 5 - 1, got 5",
  };
  std::vector<std::string> got = r.Errors();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

// An entry that no painting reaches is named with its file: here the second of two identical
// profiles, which always loses the tie to the first. The paintings are those of the strand's
// own ball count.
TEST(RosterContent, TheCheckerNamesAnEntryNoPaintingSummons) {
  RosterContent r;
  r.Strand(5);
  r.Entry("First", R"("resistance": 1, "possibleMaps": ["Grove"], )" + kSkins);
  r.Entry("Shadow", R"("resistance": 1, "possibleMaps": ["Grove"], )" + kSkins);
  r.Entry("Other", R"("speed": 1, "possibleMaps": ["Grove"], )" + kSkins);
  r.Summon({"First", "Shadow", "Other"}, 0);
  EXPECT_EQ(r.Errors(), std::vector<std::string>{
                            r.File("scenes/Main.json") + ": /0/components/0/allDinos: entry 1, Shadow (" +
                            r.File("Resources/Dinos/Shadow.json") +
                            "), is summoned by no painting of the 5 balls of the strand"});
}

// A decor name that the scene's effects catalogue lacks is named with the entry that names it.
TEST(RosterContent, TheCheckerNamesADecorTheCatalogueLacks) {
  RegisterPresentationComponents();
  RosterContent r;
  r.Entry("Known", R"("resistance": 1, "possibleMaps": ["Grove"], )" + kSkins);
  r.Entry("Lost", R"("speed": 1, "possibleMaps": ["Grove", "Moon"], )" + kSkins);
  const std::vector<std::string> decors = {"Grove", "Canyon"};
  r.Summon({"Known", "Lost"}, 0, &decors);
  EXPECT_EQ(r.Errors(),
            std::vector<std::string>{r.File("scenes/Main.json") +
                                     ": /0/components/0/allDinos: entry 1, Lost: decor \"Moon\" is not "
                                     "among the effects catalogue's decors"});
}

// ---- The shipped roster ----------------------------------------------------------------------------

namespace {

struct ShippedRoster {
  testing_support::TestWorld world;
  SummonManager* summon = nullptr;
  Player* player = nullptr;
  std::vector<Dino*> roster;

  ShippedRoster() {
    game_test::UseShippedContent();
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    summon = world.scene().FindComponent<SummonManager>();
    player = world.scene().FindComponent<Player>();
    if (summon)
      for (const auto& d : summon->allDinos) roster.push_back(d.Get());
  }
  int Dominant(const Dino& d) const {
    int best = 0;
    for (int slot = 1; slot < 5; ++slot)
      if (d.SkillValueOfSlot(slot) > d.SkillValueOfSlot(best)) best = slot;
    return best;
  }
};

}  // namespace

// Every shipped profile is what the authoring normalisation leaves as it is, sums to 1, and
// carries the score that normalisation writes.
TEST(ShippedRoster, ProfilesAreNormalisedAndSumToOne) {
  ShippedRoster r;
  ASSERT_NE(r.summon, nullptr);
  ASSERT_GE(r.roster.size(), 15u);
  for (const Dino* d : r.roster) {
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(d->dinoName);
    Dino copy;
    summon_test::SetProfile(copy, {d->resistance, d->speed, d->health, d->stamina, d->force});
    copy.SetInspectorGUIStatSliders();
    EXPECT_EQ(copy.resistance, d->resistance);
    EXPECT_EQ(copy.speed, d->speed);
    EXPECT_EQ(copy.health, d->health);
    EXPECT_EQ(copy.stamina, d->stamina);
    EXPECT_EQ(copy.force, d->force);
    EXPECT_NEAR(copy.total, 1.0f, 1e-6f);
    EXPECT_EQ(copy.score, d->score);
    EXPECT_EQ(copy.showScore, d->showScore);
  }
}

// The rule the colour bar teaches: the dominant colour decides how the animal moves and what it
// breaks; every colour leads at least three animals; names and collection numbers are distinct.
TEST(ShippedRoster, TheDominantColourDecidesTheFamilyAndEveryColourLeadsThree) {
  ShippedRoster r;
  ASSERT_NE(r.player, nullptr);
  ASSERT_GE(r.player->availableColors.size(), 5u);
  std::map<int, int> leads;
  std::set<std::string> names;
  std::set<int> numbers;
  float slowestHealth = 1e9f, fastestResistance = 0;
  for (const Dino* d : r.roster) {
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(d->dinoName);
    names.insert(d->dinoName);
    numbers.insert(d->dinoInventoryIndex);
    const int dominant = r.Dominant(*d);
    int dominantColours = 0;
    for (std::size_t slot = 0; slot < 5; ++slot)
      if (d->IsDominantSlot(static_cast<int>(slot))) {
        ++dominantColours;
        ++leads[static_cast<int>(slot)];
      }
    EXPECT_EQ(dominantColours, 1) << "one colour leads, so the bar tells the family";
    const DinoType type = dominant == 1 ? DinoType::Fly : dominant == 3 ? DinoType::Swim : DinoType::Walk;
    EXPECT_EQ(d->dinoType, type);
    EXPECT_EQ(d->canDestroyWall, dominant == 4);
    if (dominant == 0) fastestResistance = std::max(fastestResistance, d->dino_Speed);
    if (dominant == 2) slowestHealth = std::min(slowestHealth, d->dino_Speed);
    EXPECT_FALSE(d->possibleMaps.empty());
  }
  for (int slot = 0; slot < 5; ++slot) EXPECT_GE(leads[slot], 3) << "slot " << slot;
  EXPECT_LT(fastestResistance, slowestHealth) << "resistance walks slow, health walks quick";
  EXPECT_EQ(names.size(), r.roster.size());
  EXPECT_EQ(numbers.size(), r.roster.size());
}

// Every entry is summoned by some painting of the shipped strand, and the proof is not vacuous:
// a copy of the first entry added at the end is reported.
TEST(ShippedRoster, EveryEntryIsSummonedBySomePaintingOfTheShippedStrand) {
  ShippedRoster r;
  // As the checker counts them: the strand's balls, or the default count for a strand that has
  // none yet.
  int balls = StrandBallCount(Resources::LoadTemplate(SummonManager::STRAND_TEMPLATE));
  if (balls == 0) balls = DEFAULT_STRAND_BALLS;
  std::vector<const Dino*> roster(r.roster.begin(), r.roster.end());
  EXPECT_TRUE(UnreachedEntries(roster, balls).empty());
  roster.push_back(roster.front());
  EXPECT_EQ(UnreachedEntries(roster, balls), std::vector<std::size_t>{roster.size() - 1});
}

// What `--roster` tells the player, read as a player reads it, names the animal the matching
// summons for every painting of two colours on the shipped strand.
TEST(ShippedRoster, ThePrintedRuleNamesTheAnimalOfEveryTwoColourPainting) {
  ShippedRoster r;
  int balls = StrandBallCount(Resources::LoadTemplate(SummonManager::STRAND_TEMPLATE));
  if (balls == 0) balls = DEFAULT_STRAND_BALLS;
  ASSERT_GE(balls, 4);

  // The colours in the order the rule lists them, as "  <stat> (<colour>) -> ..." lines.
  std::string rule;
  std::vector<int> listed;
  for (const std::string& line : RosterRule()) {
    rule += line + " ";
    for (int slot = 0; slot < 5; ++slot)
      if (line.starts_with(std::string("  ") + StatName(slot) + " (")) listed.push_back(slot);
  }
  ASSERT_EQ(listed.size(), 5u) << rule;
  for (const char* words :
       {"most painted first (equal shares in the order above)", "farthest from what you painted",
        "on a tie the one farther from the colour before goes, then the one lower in the table"})
    ASSERT_NE(rule.find(words), std::string::npos) << "the rule this test reads says: " << words;

  int paintings = 0;
  std::vector<std::string> wrong;
  for (int first : listed)
    for (int second : listed) {
      if (first == second) continue;
      for (int more = balls / 2 + 1; more < balls; ++more) {
        const int less = balls - more;
        std::vector<float> shares(5, 0.0f);
        shares[static_cast<std::size_t>(first)] = static_cast<float>(more) / static_cast<float>(balls);
        shares[static_cast<std::size_t>(second)] = static_cast<float>(less) / static_cast<float>(balls);
        // The family: the animals whose largest share is the colour painted most.
        struct Animal {
          const Dino* dino;
          std::size_t index;
          std::vector<float> misfits;  // one a turn, the latest first
        };
        std::vector<Animal> family;
        for (std::size_t i = 0; i < r.roster.size(); ++i)
          if (r.Dominant(*r.roster[i]) == first) family.push_back({r.roster[i], i, {}});
        // The turns: the second colour, then the unpainted ones in the listed order.
        std::vector<int> turns = {second};
        for (int slot : listed)
          if (slot != first && slot != second) turns.push_back(slot);
        for (int turn : turns) {
          if (family.size() <= 1) break;
          for (Animal& a : family)
            a.misfits.insert(a.misfits.begin(), std::fabs(a.dino->SkillValueOfSlot(turn) -
                                                          shares[static_cast<std::size_t>(turn)]));
          const auto goes =
              std::max_element(family.begin(), family.end(), [](const Animal& a, const Animal& b) {
                return a.misfits != b.misfits ? a.misfits < b.misfits : a.index < b.index;
              });
          family.erase(goes);
        }
        std::vector<int> counts(5, 0);
        counts[static_cast<std::size_t>(first)] = more;
        counts[static_cast<std::size_t>(second)] = less;
        std::vector<const Dino*> roster(r.roster.begin(), r.roster.end());
        const Dino* matched = MatchKey(roster, KeyFromCounts(counts, balls)).dino;
        const Dino* told = family.size() == 1 ? family.front().dino : nullptr;
        ++paintings;
        if (matched != told)
          wrong.push_back(std::to_string(more) + " " + StatName(first) + " + " + std::to_string(less) + " " +
                          StatName(second) + ": the rule says " + (told ? told->dinoName : "none") +
                          ", the matching " + (matched ? matched->dinoName : "none"));
      }
    }
  EXPECT_EQ(paintings, 20 * (balls - balls / 2 - 1));
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << paintings
                             << ", first: " << (wrong.empty() ? "" : wrong.front());
}

// The main scene's summon shows the animal's name and number on texts of its own, hidden until a
// summon; the authored total is the roster's size.
TEST(ShippedRoster, TheNameNumberAndTotalTextsAreWiredAndHiddenAtTheStart) {
  ShippedRoster r;
  ASSERT_NE(r.summon, nullptr);
  ASSERT_NE(r.summon->tName.Get(), nullptr);
  ASSERT_NE(r.summon->tIndex.Get(), nullptr);
  ASSERT_NE(r.summon->tToltalDinos.Get(), nullptr);
  EXPECT_NE(r.summon->tName.Get(), r.summon->tIndex.Get());
  EXPECT_NE(r.summon->tToltalDinos->text.find(std::to_string(r.roster.size())), std::string::npos)
      << r.summon->tToltalDinos->text;
  r.world.Step();
  EXPECT_FALSE(r.summon->tName->sceneObject().activeInHierarchy());
  EXPECT_FALSE(r.summon->tIndex->sceneObject().activeInHierarchy());
  EXPECT_FALSE(r.summon->tToltalDinos->sceneObject().activeInHierarchy());
}
