/*
 * Loads the shipped main scene with its roster and recipe book, then checks the two against each
 * other through the summon's matching. One test turns each recipe's ball counts into a key and
 * expects its own dinosaur back; another tries every way to share out the strand's balls and
 * expects no match with fewer colours. Counts are held by slot, 0 to 4, and add up to the strand's
 * ball total. The last two tests need no scene: they use a recipe and JSON text written in place.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "summon/dino.h"
#include "summon/matching.h"
#include "summon/recipe_book.h"
#include "summon/summon_manager.h"
#include "summon/summon_proof.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

struct ShippedBook {
  testing_support::TestWorld world;
  std::vector<const Dino*> roster;
  RecipeBook book;
  int balls = 0;

  // The content is selected first because the scene, the book and the strand template are all
  // loaded after it. A failed EXPECT does not stop construction, so an absent summon manager
  // leaves the roster empty and the tests check sizes themselves before indexing.
  ShippedBook() {
    game_test::UseShippedContent();
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    if (const SummonManager* summon = world.scene().FindComponent<SummonManager>())
      for (const auto& d : summon->allDinos) roster.push_back(d.Get());
    book = RecipeBook::Load();
    // Counted from the strand template, not read from the book, so the book's own total can be
    // compared with it.
    balls = StrandBallCount(Resources::LoadTemplate(SummonManager::STRAND_TEMPLATE));
  }
};

std::vector<int> Counts(const Recipe& r) {
  return std::vector<int>(r.balls.begin(), r.balls.end());
}

int ColoursUsed(const std::vector<int>& counts) {
  int used = 0;
  for (int n : counts) used += n > 0 ? 1 : 0;
  return used;
}

}  // namespace

// The book lists the shipped roster in roster order, for the shipped strand, and each recipe,
// keyed as the strand keys it, summons its own entry through the summon's matching.
TEST(ShippedRecipes, EveryRecipeSummonsItsOwnEntry) {
  ShippedBook s;
  ASSERT_GE(s.roster.size(), 15u);
  ASSERT_GT(s.balls, 0);
  EXPECT_EQ(s.book.strandBalls, s.balls);
  ASSERT_EQ(s.book.recipes.size(), s.roster.size());
  for (std::size_t i = 0; i < s.roster.size(); ++i) {
    const Dino* d = s.roster[i];
    const Recipe& r = s.book.recipes[i];
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(d->dinoName + ": " + r.text);
    EXPECT_EQ(r.templateName, d->sceneObject().name);
    EXPECT_EQ(r.dinoName, d->dinoName);
    EXPECT_EQ(r.number, d->dinoInventoryIndex);
    // The key is matched against the whole roster, so a recipe that lands on another entry shows
    // up as a different name.
    const MatchOutcome out = MatchKey(s.roster, KeyFromCounts(Counts(r), s.balls));
    ASSERT_NE(out.dino, nullptr);
    EXPECT_EQ(out.dino->dinoName, d->dinoName);
    // The hint names the family, the colour the entry leads with.
    EXPECT_TRUE(d->IsDominantSlot(r.hintSlot));
    EXPECT_NE(r.hintText.find(StatName(r.hintSlot)), std::string::npos);
  }
}

// "Simplest": no painting of fewer colours summons the entry, and the words say what the counts
// say, largest share first.
TEST(ShippedRecipes, NoPaintingOfFewerColoursSummonsTheEntry) {
  ShippedBook s;
  ASSERT_GT(s.balls, 0);
  std::map<const Dino*, int> fewest;
  std::vector<int> counts(5, 0);
  // Walks the slots in order, giving each 0 to the balls left; the lambda receives itself as an
  // argument in order to recurse. The last slot takes the remainder, so every painting uses
  // exactly the full strand. A strand of 16 balls gives 4845 paintings.
  auto visit = [&](auto&& self, int slot, int left) -> void {
    if (slot == 4) {
      counts[4] = left;
      if (const Dino* d = MatchKey(s.roster, KeyFromCounts(counts, s.balls)).dino) {
        const int used = ColoursUsed(counts);
        // An entry already present is left alone by emplace, so a later match has to lower it by
        // hand: 3 colours, then 2, ends at 2.
        auto [it, added] = fewest.emplace(d, used);
        if (!added && used < it->second) it->second = used;
      }
      return;
    }
    // Counts need no reset between branches, since every later slot is rewritten before the key is
    // made.
    for (int n = 0; n <= left; ++n) {
      counts[static_cast<std::size_t>(slot)] = n;
      self(self, slot + 1, left - n);
    }
  };
  visit(visit, 0, s.balls);
  ASSERT_EQ(s.book.recipes.size(), s.roster.size());
  for (std::size_t i = 0; i < s.roster.size(); ++i) {
    const Recipe& r = s.book.recipes[i];
    SCOPED_TRACE(r.dinoName);
    // Equality also catches a dinosaur that no painting summons: the lookup then yields 0, which a
    // painted recipe cannot equal.
    EXPECT_EQ(ColoursUsed(Counts(r)), fewest[s.roster[i]]);
    std::string words;
    for (int slot : r.PaintedSlots()) {
      if (!words.empty()) words += ", ";
      words += std::to_string(r.balls[static_cast<std::size_t>(slot)]) + " " + StatName(slot);
    }
    EXPECT_EQ(r.text, words);
  }
}

TEST(RecipeBook, PaintedSlotsPutTheLargestShareFirstAndTiesInSlotOrder) {
  Recipe r;
  // Slot 2 leads with 8, slots 0 and 3 tie at 4, and the empty slots 1 and 4 are left out.
  r.balls = {4, 0, 8, 4, 0};
  EXPECT_EQ(r.PaintedSlots(), (std::vector<int>{2, 0, 3}));
}

// A broken book is refused whole, with the place of the fault.
TEST(RecipeBook, ABrokenBookIsRefusedWithThePlaceOfTheFault) {
  const std::string good =
      R"({"slot": 2, "balls": 9}, {"slot": 0, "balls": 7}], "text": "9 health, 7 resistance",
          "hint": {"slot": 2, "text": "Paint mostly health"}}]})";
  // Stops inside the open paint list, so each tail supplies the paint entries and closes the rest.
  const std::string head =
      R"({"version": 1, "balls": 16, "recipes": [{"template": "Chomper", "name": "Chomper",
          "number": 5, "paint": [)";
  std::string error;
  const RecipeBook book = RecipeBook::Parse(head + good, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(book.recipes.size(), 1u);
  // Paint entries may come in any order, but balls is indexed by slot: 9 lands in slot 2 and 7 in
  // slot 0, 16 in all.
  EXPECT_EQ(book.recipes[0].balls, (std::array<int, 5>{7, 0, 9, 0, 0}));
  ASSERT_NE(book.Find("Chomper"), nullptr);
  EXPECT_EQ(book.Find("Plodder"), nullptr);

  struct Case {
    std::string text;
    std::string error;
  };
  // Indexes in the paths count from 0. The cases for a repeated slot, a slot out of range and a
  // lacking hint still add up to 16, so the ball total cannot be what refuses them.
  const Case cases[] = {
      {"not json", "expected a JSON object"},
      {R"({"version": 2, "balls": 16, "recipes": []})", "/version: expected 1, got 2"},
      {R"({"version": 1, "balls": 0, "recipes": []})", "/balls: expected 1 to 65536, got 0"},
      {R"({"version": 1, "balls": 16})", "/recipes: expected a list"},
      {head +
           R"({"slot": 2, "balls": 9}, {"slot": 2, "balls": 7}], "text": "", "hint": {"slot": 2, "text": ""}}]})",
       "/recipes/0/paint/1/slot: slot 2 is listed twice"},
      {head + R"({"slot": 5, "balls": 16}], "text": "", "hint": {"slot": 2, "text": ""}}]})",
       "/recipes/0/paint/0/slot: expected 0 to 4, got 5"},
      {head + R"({"slot": 2, "balls": 9}], "text": "", "hint": {"slot": 2, "text": ""}}]})",
       "/recipes/0/paint: the counts add up to 9, not the strand's 16 balls"},
      {head + R"({"slot": 2, "balls": 16}], "text": ""}]})", "/recipes/0/hint: expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    const RecipeBook refused = RecipeBook::Parse(c.text, why);
    EXPECT_EQ(why, c.error);
    EXPECT_TRUE(refused.recipes.empty());
  }
}
