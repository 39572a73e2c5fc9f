#pragma once
// Image: a sprite (or a plain colour when there is none) stretched over its rectangle, tinted
// by `color`.
//  - Simple: the sprite fills the rectangle.
//  - Sliced: the sprite's borders keep their pixel size, the centre stretches.
//  - Filled: only the `fillAmount` fraction (0 to 1) is drawn, along `fillMethod`, starting at
//    the left (horizontal), the bottom (vertical) or the top going clockwise (radial).

#include <cstdint>

#include "platform/core/asset.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace platform {

enum class ImageType : std::int32_t { Simple = 0, Sliced = 1, Filled = 2 };
enum class ImageFillMethod : std::int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

template <>
struct EnumNames<ImageType> {
  static constexpr EnumEntry entries[] = {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
};
template <>
struct EnumNames<ImageFillMethod> {
  static constexpr EnumEntry entries[] = {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
};

class Image : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";

  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
  float fillAmount = 1;
  /// Keeps the sprite's aspect ratio inside the rectangle (Simple and Filled).
  bool preserveAspect = false;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace platform
