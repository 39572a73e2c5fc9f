#pragma once
// TextureScroll: slides the main texture of its object's renderer along its surface, for water
// that moves and belts that run. The renderer's first material becomes the object's own copy the
// first time it scrolls, so bodies that share a material scroll each at their own speed.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class TextureScroll : public Component {
 public:
  static constexpr const char* kTypeName = "TextureScroll";
  /// Texture repeats a second the texture slides by, along its u and v (game time: a pause
  /// stops it).
  Vec2 speed{0, 0};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "speed", speed);
  }
  void OnUpdate() override;
};

}  // namespace platform
