#pragma once
// The collection's recipe book: for every roster entry, the simplest painting of the shipped
// strand that summons it and the hint an unfound card gives. `make content` writes it
// (tools/make_recipes.py, Resources/Collection/Recipes.json) from the roster and the strand;
// nothing is worked out at start.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct Recipe {
  /// The roster template's name ("Chomper" for Dinos/Chomper).
  std::string templateName;
  std::string dinoName;
  int number = 0;
  /// Balls to paint in each palette slot (0 resistance, 1 speed, 2 health, 3 stamina, 4 force).
  std::array<int, 5> balls{};
  /// The painting in words, largest share first: "9 health, 7 resistance".
  std::string text;
  /// The slot the hint names, and its words.
  int hintSlot = 0;
  std::string hintText;

  /// Slots painted at least once, largest share first (equal shares in slot order).
  std::vector<int> PaintedSlots() const;
};

struct RecipeBook {
  static constexpr const char* RESOURCE = "Collection/Recipes";
  static constexpr int FORMAT_VERSION = 1;

  /// The strand's ball count the recipes were made for.
  int strandBalls = 0;
  std::vector<Recipe> recipes;

  /// The recipe of `templateName`, or nullptr.
  const Recipe* Find(std::string_view templateName) const;

  /// Reads the book's JSON text; on a bad file returns an empty book and says where in `error`
  /// (the JSON place and what was expected).
  static RecipeBook Parse(std::string_view text, std::string& error);
  /// The book of the content in use (RESOURCE); an empty book with one log line naming the file
  /// when it is missing or broken.
  static RecipeBook Load();
};

}  // namespace game
