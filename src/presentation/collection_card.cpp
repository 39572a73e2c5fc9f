/*
 * Draws one collection card from a CardFace that the caller has filled in. Show switches each part
 * on or off by whether the entry is found, so one card can go from hint to full entry and back. It
 * keeps no state of its own: every call rewrites all the parts that are set.
 */
#include "presentation/collection_card.h"

#include "platform/content/content_checks.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

void CollectionCard::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "tNumber", tNumber);
  Field(v, "tName", tName);
  Field(v, "tKind", tKind);
  Field(v, "tGoodAt", tGoodAt);
  Field(v, "tHint", tHint);
  Field(v, "window", window);
  Field(v, "skinLetters", skinLetters);
  Field(v, "recipeSymbols", recipeSymbols);
  Field(v, "recipeCounts", recipeCounts);
  Field(v, "skinSeen", skinSeen);
  Field(v, "skinUnseen", skinUnseen);
}

void CollectionCard::CheckContent(platform::ContentChecks& checks) const {
  if (skinLetters.size() != 3) checks.Error("skinLetters", "expected the three letters A, B and C");
  if (recipeSymbols.size() != RECIPE_SLOTS || recipeCounts.size() != RECIPE_SLOTS)
    checks.Error("recipeSymbols", "expected " + std::to_string(RECIPE_SLOTS) + " symbols and as many counts");
}

namespace {

// A text that is not set is skipped. A hidden one still gets its words, so no old text is left in
// it.
void SetText(const platform::Ref<platform::Text>& ref, const std::string& text, bool shown = true) {
  platform::Text* t = ref.Get();
  if (!t) return;
  t->text = text;
  t->sceneObject().SetActive(shown);
}

// A null paint hides both the symbol and the count. A paint with 0 balls shows the symbol alone,
// which is how the hint is drawn.
void SetPaint(platform::Image* image, platform::Text* count, const CardFace::Paint* paint) {
  if (image) {
    image->sceneObject().SetActive(paint != nullptr);
    if (paint) {
      image->sprite = paint->symbol;
      image->color = paint->color;
    }
  }
  if (count) {
    count->sceneObject().SetActive(paint != nullptr && paint->balls > 0);
    if (paint) count->text = std::to_string(paint->balls);
  }
}

}  // namespace

void CollectionCard::Show(const CardFace& face) {
  SetText(tNumber, "#" + std::to_string(face.number));
  SetText(tName, face.found ? face.name : "???");
  SetText(tKind, face.kind, face.found);
  SetText(tGoodAt, face.goodAt, face.found);
  SetText(tHint, face.hintText, !face.found);
  for (std::size_t i = 0; i < skinLetters.size(); ++i) {
    platform::Text* t = skinLetters[i].Get();
    if (!t) continue;
    t->sceneObject().SetActive(face.found);
    // Bit i belongs to letter i: skins = 5 (binary 101) lights the first and third letters and
    // leaves the second faint.
    t->color = (face.skins >> i) & 1 ? skinSeen : skinUnseen;
  }
  // Found: the recipe, one symbol per colour. Not found: the hint's symbol alone, countless.
  for (std::size_t i = 0; i < recipeSymbols.size(); ++i) {
    const CardFace::Paint* paint = nullptr;
    // A recipe of two colours fills slots 0 and 1; slot 2 keeps the null paint and is hidden.
    // Colours beyond the last slot are not drawn.
    if (face.found && i < face.paint.size()) paint = &face.paint[i];
    if (!face.found && i == 0) paint = &face.hint;
    SetPaint(recipeSymbols[i].Get(), i < recipeCounts.size() ? recipeCounts[i].Get() : nullptr, paint);
  }
}

}  // namespace game
