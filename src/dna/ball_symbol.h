#pragma once
// BallSymbol: the stat glyph drawn on a painted ball, so that no stat is told by colour alone. It
// sits on a child of the ball with a SpriteRenderer that stays off until the ball is painted;
// then it shows the symbol of the painted colour's palette slot. While shown it faces the game
// camera from the ball's near surface, so that it reads however the strand has turned.

#include <vector>

#include "base/kv_behaviour.h"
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
  /// How far out of the ball's surface the symbol floats, as a factor of the ball's radius.
  static constexpr float SURFACE_OFFSET = 1.04f;

  /// One symbol per palette slot, in slot order.
  std::vector<platform::AssetRef<platform::Sprite>> symbols;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnLateUpdate() override;

  /// Shows the symbol of `color`'s palette slot; hides it for a colour outside the palette.
  void Show(const platform::Color& color);
  /// The slot shown now, or -1 while nothing is shown.
  int shownSlot() const { return _shownSlot; }
  /// Turns the symbol to the camera and sets it on the ball's surface on the camera's side.
  void FaceCamera();

 private:
  int _shownSlot = -1;
};

}  // namespace game
