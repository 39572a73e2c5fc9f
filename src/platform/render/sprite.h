#pragma once
// Sprite: a rectangle of a texture with a pivot and an optional nine-slice border, for the
// interface images and sprite renderers.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {

/// A rectangle in pixels, x and y of its bottom-left corner.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Sprite : public Asset {
 public:
  static constexpr const char* kTypeName = "Sprite";

  AssetRef<Texture> texture;
  /// Part of the texture shown, in texture pixels from the bottom left.
  PixelRect rect;
  /// Pivot as a fraction of the rectangle, (0.5, 0.5) the centre.
  Vec2 pivot{0.5f, 0.5f};
  /// Nine-slice border in pixels: left, bottom, right, top. All zero: the sprite stretches whole.
  Vec4 border{0, 0, 0, 0};
  /// Pixels per world unit, for sprite renderers.
  float pixelsPerUnit = 100.0f;

  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  /// The rectangle in texture coordinates: (u0, v0, u1, v1).
  Vec4 UvRect() const;
  /// Size in world units (rect / pixelsPerUnit).
  Vec2 WorldSize() const;

  /// A sprite covering the whole of `texture`, pivot at its centre.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture);

  /// Reads ".sprite" settings: {"texture": "Sprites/Atlas", "rect": [x, y, w, h], "pivot": [x, y],
  /// "border": [left, bottom, right, top], "pixelsPerUnit": 100}, every key optional, the texture
  /// defaulting to `defaultTexture`. `resolveTexture` turns a resource path into a texture (nullptr
  /// when absent). A value of the wrong type, an unknown key or a missing texture gives nullptr and
  /// sets `error` to its place and what was expected ("/texture: expected ...").
  using TextureResolver = std::function<std::shared_ptr<Texture>(std::string_view path)>;
  static std::shared_ptr<Sprite> Parse(std::string_view text, std::string_view defaultTexture,
                                       const TextureResolver& resolveTexture, std::string& error);
};

}  // namespace platform
