#pragma once
// SpriteRenderer: a flat sprite in the 3D world, in the object's XY plane, sized by the sprite's
// pixels per unit.

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace platform {

class SpriteRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "sprite", sprite);
    Field(v, "color", color);
    Field(v, "flipX", flipX);
    Field(v, "flipY", flipY);
  }

  AssetRef<Sprite> sprite;
  /// Multiplies the sprite's pixels.
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

 protected:
  const char* DefaultShader() const override { return "Sprites/Default"; }
};

}  // namespace platform
