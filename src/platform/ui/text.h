#pragma once
// Text: a string drawn inside its rectangle. `fontSize` is in canvas units (so it follows the
// canvas scale factor); `font` names a font resource ("" the default font). Lines break at '\n'
// and, when `wrap` is set, where a word would leave the rectangle.

#include <cstdint>
#include <string>

#include "platform/ui/graphic.h"

namespace platform {

/// Where text sits in its rectangle.
enum class TextAlignment : std::int32_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

template <>
struct EnumNames<TextAlignment> {
  static constexpr EnumEntry entries[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                          {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                          {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
};

/// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 1 top) placement.
Vec2 AlignmentFraction(TextAlignment a);

class Text : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";

  std::string text;
  std::int32_t fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  std::string font;
  bool wrap = true;

  Text() { raycastTarget = false; }  // labels rarely take pointers; buttons use their image
  void Reflect(FieldVisitor& v) override;
};

}  // namespace platform
