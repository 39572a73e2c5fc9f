#pragma once
// BallSymbol: the stat glyph drawn on a painted ball, so that no stat is told by colour alone. It
// sits on a child of the ball with a SpriteRenderer that stays off until the ball is painted;
// then it shows the symbol of the painted colour's palette slot.

#include <vector>

#include "frame/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {
class Sprite;
}  // namespace platform

namespace game {

class BallSymbol : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "BallSymbol";

  /// One symbol per palette slot, in slot order.
  std::vector<platform::AssetRef<platform::Sprite>> symbols;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;

  /// Shows the symbol of `color`'s palette slot; hides it for a colour outside the palette.
  void Show(const platform::Color& color);
  /// The slot shown now, or -1 while nothing is shown.
  int shownSlot() const { return _shownSlot; }

 private:
  int _shownSlot = -1;
};

}  // namespace game
