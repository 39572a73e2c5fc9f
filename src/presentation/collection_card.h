#pragma once
// CollectionCard: one roster entry's card in the collection. Found, it names the entry and
// shows its number, kind, what it is good at, the skins seen so far and the painting that
// summons it; not found, only the number and a hint. The entry's model stands in the card's
// window, drawn by the collection (MenuCollection) in the world behind the interface.

#include <array>
#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Image;
class Text;
class RectTransform;
class Sprite;
}  // namespace platform

namespace game {

/// What a card shows, filled by the collection.
struct CardFace {
  bool found = false;
  int number = 0;
  std::string name;
  std::string kind;
  std::string goodAt;
  /// Skins seen, as bits (1 << skin).
  int skins = 0;
  /// The painting, largest share first: each colour's symbol, colour and ball count.
  struct Paint {
    platform::AssetRef<platform::Sprite> symbol;
    platform::Color color;
    int balls = 0;
  };
  std::vector<Paint> paint;
  /// For an entry not found: the family's symbol and colour, and the words.
  Paint hint;
  std::string hintText;
};

class CollectionCard : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "CollectionCard";
  /// Colours painted on the recipe's symbols at most.
  static constexpr std::size_t RECIPE_SLOTS = 3;

  platform::Ref<platform::Text> tNumber;
  platform::Ref<platform::Text> tName;
  platform::Ref<platform::Text> tKind;
  platform::Ref<platform::Text> tGoodAt;
  platform::Ref<platform::Text> tHint;
  /// The model's window: the part of the card the model stands in.
  platform::Ref<platform::RectTransform> window;
  /// The letters A, B and C of the skins.
  std::vector<platform::Ref<platform::Text>> skinLetters;
  /// The recipe: a symbol and a count per painted colour.
  std::vector<platform::Ref<platform::Image>> recipeSymbols;
  std::vector<platform::Ref<platform::Text>> recipeCounts;
  platform::Color skinSeen = platform::Color(1, 1, 1, 1);
  platform::Color skinUnseen = platform::Color(1, 1, 1, 0.18f);

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;

  void Show(const CardFace& face);
};

}  // namespace game
