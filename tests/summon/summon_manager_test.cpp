#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "summon/summon_world.h"

using namespace platform;
using namespace game;
using summon_test::Profile;
using summon_test::SummonWorld;

namespace {

// The roster of the worked example, profiles as resistance / speed / health / stamina / force.
void AddExampleRoster(SummonWorld& s) {
  s.Add("A", 1, {0.25f, 0.5f, 0.25f, 0, 0});
  s.Add("B", 2, {0.5f, 0.5f, 0, 0, 0});
  s.Add("C", 3, {0, 0.75f, 0, 0, 0.25f});
  s.Add("D", 4, {0.75f, 0.25f, 0, 0, 0});
  s.Add("E", 5, {0.25f, 0.5f, 0.125f, 0, 0.125f});
  s.Add("F", 6, {0.125f, 0.625f, 0.25f, 0, 0});
  s.Add("G", 7, {0, 0.5f, 0, 0.5f, 0});
}

std::string Names(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace

// ---- The matching --------------------------------------------------------------------------------

// Eight balls, 2 resistance, 4 speed, 1 health, 1 force: the first five speed-dominant entries
// (G is past the cap) are cut down pass by pass, ties removing the last in the current order, to E.
TEST(Summon, TheWorkedExampleSummonsEUnderThePlayersBodyAndSaysSo) {
  SummonWorld s(8);
  AddExampleRoster(s);
  s.Paint({2, 4, 1, 0, 1});
  Dino* dino = s.Burst();
  ASSERT_NE(dino, nullptr);
  EXPECT_EQ(dino->dinoName, "E");
  EXPECT_NE(dino, s.summon->allDinos[4].Get()) << "an instance, not the template";
  EXPECT_EQ(&dino->transform().parent()->sceneObject(), &s.mvt->sceneObject());
  EXPECT_LT(glm::length(dino->transform().position() - s.mvt->transform().position()), 1e-4f);

  const std::vector<std::string>& log = s.log();
  const auto rule = std::find(log.begin(), log.end(), "----------------------------------");
  ASSERT_NE(rule, log.end()) << Names(log);
  ASSERT_NE(rule + 1, log.end());
  EXPECT_NE((rule + 1)->find("\"dinoName\":\"E\""), std::string::npos) << *(rule + 1);
  EXPECT_EQ(s.Lines("summon: "),
            std::vector<std::string>{"summon: key speed=0.500 resistance=0.250 health=0.125 force=0.125 "
                                     "stamina=0.000 -> E #5"});
  EXPECT_EQ(s.DecorsInLevel(), 1);
}

// One entry in the top colour's family: it is the answer, however badly the rest fits.
TEST(Summon, ALoneCandidateIsSummonedWithoutAnyElimination) {
  SummonWorld s(8);
  s.Add("Walker", 1, {1, 0, 0, 0, 0});
  s.Add("Flyer", 2, {0, 0.5f, 0.5f, 0, 0});
  s.Paint({0, 5, 0, 3, 0});  // speed first, then stamina, which Flyer has none of
  Dino* dino = s.Burst();
  ASSERT_NE(dino, nullptr);
  EXPECT_EQ(dino->dinoName, "Flyer");
}

// Only the first five entries dominant in the top colour take part: a sixth that fits the key
// exactly is never reached, while the same entry at the front of the roster is.
TEST(Summon, OnlyTheFirstFiveOfTheFamilyTakePart) {
  const Profile exact{0.25f, 0.5f, 0.125f, 0, 0.125f};
  for (bool exactFirst : {false, true}) {
    SCOPED_TRACE(exactFirst ? "the exact fit first" : "the exact fit sixth");
    SummonWorld s(8);
    if (exactFirst) s.Add("Exact", 6, exact);
    for (int i = 0; i < 5; ++i) s.Add("Near" + std::to_string(i), i + 1, {0, 0.6f, 0, 0.4f, 0});
    if (!exactFirst) s.Add("Exact", 6, exact);
    s.Paint({2, 4, 1, 0, 1});
    Dino* dino = s.Burst();
    ASSERT_NE(dino, nullptr);
    if (exactFirst) {
      EXPECT_EQ(dino->dinoName, "Exact");
    } else {
      EXPECT_NE(dino->dinoName, "Exact");
    }
  }
}

// Equal largest shares: the lower palette slot leads the key and chooses the family; equally
// distant candidates lose from the back of the current order.
TEST(Summon, TiesGoToTheLowerSlotAndToTheEarlierCandidate) {
  const struct {
    const char* name;
    std::vector<int> counts;
    std::vector<std::pair<std::string, Profile>> roster;
    const char* expected;
  } cases[] = {
      {"resistance and speed tie: resistance leads",
       {4, 4, 0, 0, 0},
       {{"Swift", {0, 1, 0, 0, 0}}, {"Steady", {1, 0, 0, 0, 0}}},
       "Steady"},
      {"stamina and force tie: stamina leads",
       {0, 0, 0, 4, 4},
       {{"Breaker", {0, 0, 0, 0, 1}}, {"Diver", {0, 0, 0, 1, 0}}},
       "Diver"},
      // Speed 0.25: First and Second are equally far and Second, later, goes; health 0: Third
      // and First are equally near and First goes, last in the order the speed pass left.
      {"equally far: the last in the current order goes, not the last in roster order",
       {6, 2, 0, 0, 0},
       {{"First", {0.5f, 0.125f, 0, 0, 0.375f}},
        {"Second", {0.625f, 0.375f, 0, 0, 0}},
        {"Third", {0.75f, 0.25f, 0, 0, 0}}},
       "Third"},
      {"all equally far at every pass: the first in roster order",
       {8, 0, 0, 0, 0},
       {{"One", {1, 0, 0, 0, 0}}, {"Two", {1, 0, 0, 0, 0}}, {"Three", {1, 0, 0, 0, 0}}},
       "One"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SummonWorld s(8);
    int number = 1;
    for (const auto& [name, profile] : c.roster) s.Add(name, number++, profile);
    s.Paint(c.counts);
    Dino* dino = s.Burst();
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(dino->dinoName, c.expected);
  }
}

// No entry dominant in the top colour: the entry whose score is nearest the strand's own score is
// summoned (the first in roster order on ties), and one line says so.
TEST(Summon, WithoutAFamilyTheNearestScoreIsSummonedAndLogged) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, Profile>> roster;
    const char* expected;
  } cases[] = {
      // The strand: 6 speed, 2 health of 8 balls scores (0.75 * 20 * 20) + (0.25 * 20 * 1) = 305.
      {"the nearer of two", {{"Far", {1, 0, 0, 0, 0}}, {"Near", {0, 0, 0.5f, 0, 0.5f}}}, "Near"},
      {"equally near: the first", {{"Low", {0, 0, 1, 0, 0}}, {"Twin", {0, 0, 1, 0, 0}}}, "Low"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SummonWorld s(8);
    int number = 1;
    for (const auto& [name, profile] : c.roster) s.Add(name, number++, profile);
    s.Paint({0, 6, 2, 0, 0});
    Dino* dino = s.Burst();
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(dino->dinoName, c.expected);
    EXPECT_EQ(
        s.Lines("[SummonManager] the matching offers no dinosaur"),
        std::vector<std::string>{std::string("[SummonManager] the matching offers no dinosaur: summoning ") +
                                 c.expected + ", the score nearest the strand's 305"});
    EXPECT_TRUE(s.Lines("----------------------------------").empty());
  }
}

// A palette of two colours leaves one elimination for three candidates: the matching logs how
// many remain and offers none; the fallback summons by score.
TEST(Summon, MoreCandidatesThanTheKeyEliminatesFallsBackByScore) {
  SummonWorld s(4);
  s.d.player->availableColors.resize(2);
  s.Add("One", 1, {0.5f, 0.5f, 0, 0, 0});
  s.Add("Two", 2, {0.6f, 0.4f, 0, 0, 0});
  s.Add("Three", 3, {0.75f, 0.25f, 0, 0, 0});
  s.Paint({3, 1});  // resistance 0.75, speed 0.25: score 0.75 * 8000 * 20 + 0.25 * 20 * 20 = 120100
  Dino* dino = s.Burst();
  ASSERT_NE(dino, nullptr);
  EXPECT_EQ(dino->dinoName, "Three");
  const std::vector<std::string>& log = s.log();
  EXPECT_NE(std::find(log.begin(), log.end(), "2"), log.end()) << "the count of remaining candidates\n"
                                                               << Names(log);
  EXPECT_EQ(s.Lines("[SummonManager] the matching offers no dinosaur").size(), 1u);
}

// ---- The development override --------------------------------------------------------------------

TEST(Summon, AForcedEntryIsSummonedWhateverThePaintingAndAnIndexOutsideFallsBackToMatching) {
  const struct {
    std::int32_t index;
    const char* expected;
    bool matched;
  } cases[] = {{1, "Forced", false}, {2, "Matched", true}, {-1, "Matched", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    SummonWorld s(8);
    s.Add("Matched", 1, {1, 0, 0, 0, 0});
    s.Add("Forced", 2, {0, 0, 0, 1, 0});
    s.summon->forceDino = true;
    s.summon->summonIndex = c.index;
    s.Paint({8, 0, 0, 0, 0});
    Dino* dino = s.Burst();
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(dino->dinoName, c.expected);
    EXPECT_EQ(s.Lines("----------------------------------").size(), c.matched ? 1u : 0u);
    EXPECT_EQ(s.Lines("[SummonManager] forceDino: summonIndex ").size(), c.matched ? 1u : 0u);
    EXPECT_EQ(s.Lines("summon: key ").size(), 1u);
  }
}

// ---- What the player sees --------------------------------------------------------------------------

// The second share of the key picks the skin: below 0.2 SkinA, below 0.35 SkinB, else SkinC;
// the shares at 0.2 and 0.35 themselves are on the upper side.
TEST(Summon, TheSecondShareOfTheKeyPicksTheSkin) {
  const struct {
    int first, second;  // balls of 20 in resistance and speed
    Skin skin;
  } cases[] = {{20, 0, Skin::SkinA}, {17, 3, Skin::SkinA}, {16, 4, Skin::SkinB}, {14, 6, Skin::SkinB},
               {13, 7, Skin::SkinC}, {12, 8, Skin::SkinC}, {10, 10, Skin::SkinC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
    SummonWorld s(20);
    Dino* entry = s.Add("Steady", 1, {0.6f, 0.4f, 0, 0, 0});
    s.Paint({c.first, c.second, 0, 0, 0});
    Dino* dino = s.Burst();
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(dino->bodyTexture, c.skin);
    EXPECT_EQ(s.ShownSkin(*dino), entry->skin[static_cast<std::size_t>(c.skin)].Get());
    EXPECT_EQ(s.ShownSkin(*entry), entry->skin[0].Get()) << "the template keeps its skin";
  }
}

// Two summons of the same animal from different paintings: each instance shows its own skin.
TEST(Summon, TwoInstancesOfOneEntryKeepTheirOwnSkins) {
  SummonWorld s(10);
  Dino* entry = s.Add("Steady", 1, {0.6f, 0.4f, 0, 0, 0});
  s.Paint({10, 0, 0, 0, 0});
  Dino* first = s.Burst();
  ASSERT_NE(first, nullptr);
  s.Paint({6, 4, 0, 0, 0});
  Dino* second = s.Burst();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(s.ShownSkin(*first), entry->skin[0].Get());
  EXPECT_EQ(s.ShownSkin(*second), entry->skin[2].Get());
  EXPECT_EQ(s.ShownSkin(*entry), entry->skin[0].Get());
}

// The key in the summon line: key order, stat names, three decimals, then name and number.
TEST(Summon, EverySummonLogsItsKeyAndTheAnimal) {
  const struct {
    int balls;
    std::vector<int> counts;
    const char* key;
  } cases[] = {
      {3, {1, 1, 1, 0, 0}, "resistance=0.333 speed=0.333 health=0.333 stamina=0.000 force=0.000"},
      {8, {0, 0, 0, 0, 8}, "force=1.000 resistance=0.000 speed=0.000 health=0.000 stamina=0.000"},
      {8, {1, 0, 2, 5, 0}, "stamina=0.625 health=0.250 resistance=0.125 speed=0.000 force=0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    SummonWorld s(c.balls);
    s.Add("Anything", 1234, {0, 0, 0, 0, 0});  // dominant in every colour
    s.Paint(c.counts);
    ASSERT_NE(s.Burst(), nullptr);
    EXPECT_EQ(s.Lines("summon: "),
              std::vector<std::string>{std::string("summon: key ") + c.key + " -> Anything #1234"});
  }
}

// The texts: hidden at the start, shown with the name and the plain number after a summon,
// hidden again on request.
TEST(Summon, TheNameAndNumberShowAfterTheSummonAndHideAgain) {
  SummonWorld s(8);
  s.Add("Plainname", 1234567, {1, 0, 0, 0, 0});
  EXPECT_FALSE(s.tName->sceneObject().activeSelf());
  EXPECT_FALSE(s.tIndex->sceneObject().activeSelf());
  EXPECT_FALSE(s.tTotal->sceneObject().activeSelf());
  s.Paint({8, 0, 0, 0, 0});
  ASSERT_NE(s.Burst(), nullptr);
  EXPECT_TRUE(s.tName->sceneObject().activeSelf());
  EXPECT_TRUE(s.tIndex->sceneObject().activeSelf());
  EXPECT_TRUE(s.tTotal->sceneObject().activeSelf());
  EXPECT_EQ(s.tName->text, "Plainname");
  EXPECT_EQ(s.tIndex->text, "1234567");
  EXPECT_EQ(s.tTotal->text, "/ 15") << "its text is authored";
  s.summon->HideFinoNameAndIndex();
  EXPECT_FALSE(s.tName->sceneObject().activeSelf());
  EXPECT_FALSE(s.tIndex->sceneObject().activeSelf());
  EXPECT_FALSE(s.tTotal->sceneObject().activeSelf());
}

// ---- Broken entries at run time: one line each, and the summon goes on ------------------------------

TEST(Summon, ABrokenEntryIsSummonedWithOneLineForWhatItLacks) {
  enum class Fault { NoDecor, UnknownDecor, UnknownType, OneSkin };
  const struct {
    Fault fault;
    const char* line;
    int decors;
  } cases[] = {
      {Fault::NoDecor, "[SummonManager] Odd names no decor (possibleMaps is empty): no decor", 0},
      {Fault::UnknownDecor, "[SummonManager] Odd: decor Moon is not in the catalogue: no decor", 0},
      {Fault::UnknownType, "[SummonManager] Odd: dinoType 7 is none of Walk, Fly, Swim: it walks", 1},
      {Fault::OneSkin, "[Dino] Odd: bodyTexture 2 is beyond its 1 skins: skin unchanged", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SummonWorld s(10);
    Dino* entry = s.Add("Odd", 1, {1, 0, 0, 0, 0});
    if (c.fault == Fault::NoDecor) entry->possibleMaps.clear();
    if (c.fault == Fault::UnknownDecor) entry->possibleMaps = {"Moon"};
    if (c.fault == Fault::UnknownType) entry->dinoType = static_cast<DinoType>(7);
    if (c.fault == Fault::OneSkin) entry->skin.resize(1);
    s.Paint({6, 4, 0, 0, 0});  // SkinC
    Dino* dino = s.Burst();
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(dino->dinoName, "Odd");
    int found = 0;
    for (const std::string& l : s.log()) found += l == c.line ? 1 : 0;
    EXPECT_EQ(found, 1) << Names(s.log());
    EXPECT_EQ(s.DecorsInLevel(), c.decors);
    if (c.fault == Fault::UnknownType) {
      EXPECT_EQ(dino->dinoType, DinoType::Walk);
    }
    if (c.fault == Fault::OneSkin) {
      EXPECT_EQ(s.ShownSkin(*dino), entry->skin[0].Get()) << "the skin it had";
    }
  }
}

TEST(Summon, AnEmptyRosterSummonsNothingAndSaysSo) {
  SummonWorld s(8);
  s.Paint({8, 0, 0, 0, 0});
  EXPECT_EQ(s.Burst(), nullptr);
  EXPECT_EQ(s.Lines("[SummonManager] no dinosaur in allDinos: nothing summoned").size(), 1u);
  EXPECT_TRUE(s.Lines("summon: ").empty());
}

// ---- The development key and the operations the summon flow does not use ---------------------------

// Keypad 0 runs the matching on the strand as it stands, for its log lines only.
TEST(Summon, KeypadZeroLogsTheMatchingAndSummonsNothing) {
  SummonWorld s(8);
  AddExampleRoster(s);
  s.Paint({2, 4, 1, 0, 1});
  s.d.w.world.Key(Key::Keypad0);
  s.d.Step();
  EXPECT_EQ(s.Lines("----------------------------------").size(), 1u);
  EXPECT_EQ(s.summon->currentDino.Get(), nullptr);
  EXPECT_TRUE(s.Lines("summon: ").empty());
  EXPECT_EQ(s.DecorsInLevel(), 0);
}

TEST(Summon, TheSpareOperationsNerfFilterAndRankAsTheirNamesSay) {
  SummonWorld s(4);
  Dino* low = s.Add("Low", 1, {0.25f, 0.1f, 0, 0, 0});
  Dino* mid = s.Add("Mid", 2, {0, 0.5f, 0, 0, 0});
  Dino* high = s.Add("High", 3, {0, 0.75f, 0, 0, 0});
  const Color speed = dna_test::kPalette[1];

  std::vector<ColorPercentage> key = {{speed, 0.5f}, {dna_test::kPalette[0], 0.25f}};
  std::vector<ColorPercentage>& nerfed = s.summon->AdjustNerfKey(key);
  EXPECT_EQ(&nerfed, &key) << "in place";
  EXPECT_FLOAT_EQ(key[0].percentage, 0.4f);
  EXPECT_FLOAT_EQ(key[1].percentage, 0.2f);

  const std::vector<Ref<Dino>> eligible = s.summon->GetEligibleDinos({speed, 0.5f});
  ASSERT_EQ(eligible.size(), 2u) << "at least the share, in roster order";
  EXPECT_EQ(eligible[0].Get(), mid);
  EXPECT_EQ(eligible[1].Get(), high);

  EXPECT_TRUE(s.summon->IsBestDino({low, mid, high}, {speed, 0.6f}));
  SceneObject* gone = s.d.w.world.Create("Gone");
  Ref<Dino> destroyed = gone->AddComponent<Dino>();
  s.d.w.scene().Destroy(gone);
  s.d.Step();
  EXPECT_FALSE(s.summon->IsBestDino({destroyed}, {speed, 0.6f}));

  std::set<const Dino*> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(s.summon->GetDinoRandom());
  EXPECT_EQ(drawn, (std::set<const Dino*>{low, mid, high}));
}
