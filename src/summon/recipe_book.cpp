/*
 * Turns the recipe JSON into a checked book in memory and answers look-ups on it. Load fetches the
 * text and hands it to Parse, which reads the version, then the strand's ball count, then the
 * recipes; the count must come first because each recipe is checked against it. The readers stop
 * at the first problem, return false and leave the JSON path and the expectation in the shared
 * error string.
 */
#include "summon/recipe_book.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/content/resources.h"
#include "platform/content/text_asset.h"
#include "platform/core/log.h"

namespace game {
namespace {

using nlohmann::json;

// Equals the length of Recipe::balls, so a slot accepted as 0 to SLOTS - 1 is a valid index into
// that array.
constexpr int SLOTS = 5;

/// A whole number in [low, high] at `where` of `obj`, or a message in `error`.
bool ReadInt(const json& obj, const char* name, int low, int high, int& out, const std::string& where,
             std::string& error) {
  const auto it = obj.find(name);
  if (it == obj.end() || !it->is_number_integer()) {
    error = where + "/" + name + ": expected a whole number";
    return false;
  }
  // Read as 64 bits so that the range test sees the number before it is narrowed: 4294967297 is
  // refused here, where a cast to int first would make it 1.
  const auto v = it->get<std::int64_t>();
  if (v < low || v > high) {
    error = where + "/" + name + ": expected " + std::to_string(low) + " to " + std::to_string(high) +
            ", got " + std::to_string(v);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ReadText(const json& obj, const char* name, std::string& out, const std::string& where,
              std::string& error) {
  const auto it = obj.find(name);
  if (it == obj.end() || !it->is_string()) {
    error = where + "/" + name + ": expected a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadRecipe(const json& r, int strandBalls, const std::string& where, Recipe& out, std::string& error) {
  if (!r.is_object()) {
    error = where + ": expected an object";
    return false;
  }
  if (!ReadText(r, "template", out.templateName, where, error) ||
      !ReadText(r, "name", out.dinoName, where, error) ||
      !ReadInt(r, "number", 0, 1 << 20, out.number, where, error) ||
      !ReadText(r, "text", out.text, where, error))
    return false;
  const auto paint = r.find("paint");
  if (paint == r.end() || !paint->is_array() || paint->empty()) {
    error = where + "/paint: expected a list of slots and ball counts";
    return false;
  }
  int total = 0;
  for (std::size_t i = 0; i < paint->size(); ++i) {
    const std::string at = where + "/paint/" + std::to_string(i);
    const json& p = (*paint)[i];
    if (!p.is_object()) {
      error = at + ": expected an object";
      return false;
    }
    int slot = 0, balls = 0;
    if (!ReadInt(p, "slot", 0, SLOTS - 1, slot, at, error) ||
        !ReadInt(p, "balls", 1, strandBalls, balls, at, error))
      return false;
    // Zero means not listed yet, because a listed count is at least 1. This relies on `out`
    // arriving as a fresh Recipe.
    if (out.balls[static_cast<std::size_t>(slot)] != 0) {
      error = at + "/slot: slot " + std::to_string(slot) + " is listed twice";
      return false;
    }
    out.balls[static_cast<std::size_t>(slot)] = balls;
    total += balls;
  }
  // For a strand of 16 balls, counts of 9 and 7 pass, while 9 and 6 add up to 15 and are refused.
  if (total != strandBalls) {
    error = where + "/paint: the counts add up to " + std::to_string(total) + ", not the strand's " +
            std::to_string(strandBalls) + " balls";
    return false;
  }
  const auto hint = r.find("hint");
  if (hint == r.end() || !hint->is_object()) {
    error = where + "/hint: expected an object";
    return false;
  }
  return ReadInt(*hint, "slot", 0, SLOTS - 1, out.hintSlot, where + "/hint", error) &&
         ReadText(*hint, "text", out.hintText, where + "/hint", error);
}

}  // namespace

std::vector<int> Recipe::PaintedSlots() const {
  std::vector<int> slots;
  for (int s = 0; s < SLOTS; ++s)
    if (balls[static_cast<std::size_t>(s)] > 0) slots.push_back(s);
  // The slots were gathered in ascending order, and a stable sort keeps that order among equal
  // counts: balls of {7, 0, 9, 0, 7} give slots 2, 0, 4.
  std::stable_sort(slots.begin(), slots.end(), [this](int a, int b) {
    return balls[static_cast<std::size_t>(a)] > balls[static_cast<std::size_t>(b)];
  });
  return slots;
}

// The pointer leads into `recipes`, so it holds only while the book lives and that vector is not
// changed.
const Recipe* RecipeBook::Find(std::string_view templateName) const {
  for (const Recipe& r : recipes)
    if (r.templateName == templateName) return &r;
  return nullptr;
}

RecipeBook RecipeBook::Parse(std::string_view text, std::string& error) {
  RecipeBook book;
  // The last argument turns exceptions off: malformed text yields a discarded value, tested next,
  // instead of a throw.
  const json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "expected a JSON object";
    return book;
  }
  int version = 0;
  if (!ReadInt(doc, "version", 0, 1 << 20, version, "", error)) return book;
  if (version != FORMAT_VERSION) {
    error = "/version: expected " + std::to_string(FORMAT_VERSION) + ", got " + std::to_string(version);
    return book;
  }
  if (!ReadInt(doc, "balls", 1, 1 << 16, book.strandBalls, "", error)) return book;
  const auto list = doc.find("recipes");
  if (list == doc.end() || !list->is_array()) {
    error = "/recipes: expected a list";
    // The count has already been read by now; clearing it makes the failed book equal to an empty
    // one.
    book.strandBalls = 0;
    return book;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    Recipe r;
    // One bad recipe drops those read before it too, so a caller does not get part of a book.
    if (!ReadRecipe((*list)[i], book.strandBalls, "/recipes/" + std::to_string(i), r, error))
      return RecipeBook{};
    book.recipes.push_back(std::move(r));
  }
  return book;
}

RecipeBook RecipeBook::Load() {
  const auto asset = platform::Resources::Load<platform::TextAsset>(RESOURCE);
  if (!asset) return {};  // the store has said the file is missing
  // Must start empty: Parse writes to it only on failure, and the test below takes any text in it
  // as a failure.
  std::string error;
  RecipeBook book = Parse(asset->text, error);
  if (!error.empty())
    platform::LogLine(platform::Resources::DisplayOf(std::string(RESOURCE) + ".json"), ": ", error,
                      ": the collection shows no recipes");
  return book;
}

}  // namespace game
