#pragma once
// MenuCollection: the collection of every roster entry, opened from the home screen's
// "Dinosaurs" button. A card each (CollectionCard), in roster order: found entries show their
// model turning, unfound ones a dark silhouette, and each card its recipe or hint (RecipeBook).
//
// The models stand in the world, in front of the camera behind each card's window, with a dark
// backdrop behind them that hides the level; the home screen's own interface is put away while
// the collection is open and brought back when it closes (its close button or the back key).

#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "summon/recipe_book.h"

namespace platform {
class Button;
class Text;
class RectTransform;
class Sprite;
}  // namespace platform

namespace game {

class CollectionCard;
class SummonManager;

class MenuCollection : public AMenu {
 public:
  static constexpr const char* kTypeName = "MenuCollection";

  platform::Ref<platform::Button> bClose;
  /// "6 of 15" over the cards.
  platform::Ref<platform::Text> tCount;
  /// Where the cards are laid out, from its top left corner, `columns` a row.
  platform::Ref<platform::RectTransform> grid;
  platform::Ref<platform::SceneObject> cardTemplate;
  std::int32_t columns = 3;
  /// A card's size and the gap between two, in interface units.
  platform::Vec2 cellSize{380, 400};
  platform::Vec2 spacing{20, 20};
  /// The stat symbols by palette slot, as the colour bar shows them.
  std::vector<platform::AssetRef<platform::Sprite>> symbols;
  /// Distance from the camera at which the models stand, in world units; the backdrop stands
  /// `backdropGap` behind them.
  float modelDepth = 6.0f;
  float backdropGap = 2.0f;
  /// How much of its window a model fills, 0 to 1.
  float modelFill = 0.85f;
  /// Degrees a second a found model turns (none with reduced motion).
  float turnSpeed = 40.0f;
  platform::Color silhouetteColor = platform::Color(0.03f, 0.04f, 0.06f, 1.0f);
  platform::Color backdropColor = platform::Color(0.11f, 0.15f, 0.2f, 1.0f);

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDisable() override;

  /// Opens the collection over the home screen.
  void Display() override;
  /// Closes it and brings the home screen back.
  void Hide() override;

  /// "6 of 15": the found entries of the roster, in the current language.
  std::string CountText() const;
  /// The roster's entry names (dinoName, as the found keys name them), in roster order; empty
  /// without a summon manager.
  static std::vector<std::string> RosterNames(const SummonManager* summon);
  /// The roster's template names ("Chomper" for Dinos/Chomper, as the recipes name them).
  static std::vector<std::string> RosterTemplates(const SummonManager* summon);
  /// The cards, in roster order (built at the first opening).
  const std::vector<platform::Ref<CollectionCard>>& cards() const { return _cards; }
  /// The models, one per card, while the collection is open.
  const std::vector<platform::Ref<platform::SceneObject>>& models() const { return _models; }

 private:
  SummonManager* Summon() const;
  std::string Say(const std::string& key) const;
  void BuildCards();
  void FillCards();
  void SpawnModels();
  void RemoveModels();
  void PlaceModels();

  RecipeBook _book;
  bool _bookRead = false;
  std::vector<platform::Ref<CollectionCard>> _cards;
  std::vector<platform::Ref<platform::SceneObject>> _models;
  std::vector<bool> _found;
  /// Model-space height and length of each model's body at rest.
  std::vector<platform::Vec3> _extent;
  std::vector<platform::Vec3> _centre;
  platform::Ref<platform::SceneObject> _world;
  platform::Ref<platform::SceneObject> _backdrop;
  double _openedAt = 0.0;
};

}  // namespace game
