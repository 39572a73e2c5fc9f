#pragma once
// TextureTiler: makes a stretched floor or wall repeat its texture in proportion to its local
// scale instead of stretching it. It acts once, at start; later scale changes are not followed.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {
class MeshRenderer;
}  // namespace platform

namespace game {

class TextureTiler : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TextureTiler";

  /// Texture repeats per unit of local scale: x along the local X axis, y along the local Z axis.
  platform::Vec2 tileMultiplier{1, 1};

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;

  /// Gives `mr` a copy of its material whose main texture scale follows `mr`'s local scale.
  void CreateMaterial(platform::MeshRenderer& mr);
};

}  // namespace game
