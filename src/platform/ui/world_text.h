#pragma once
// WorldText: a text placed in the scene like any object (a name shown over a creature), drawn
// by the scene's cameras rather than a canvas. The text's lines are centred on the object's
// position along `alignment`, in the object's local X-Y plane, facing along its -Z (towards a
// camera that looks along +Z); with `faceCamera` the renderer turns it to face the camera instead.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace platform {

class WorldText : public Component {
 public:
  /// Read by the render phase (see ComponentType::drawn).
  static constexpr bool kDrawn = true;
  static constexpr const char* kTypeName = "WorldText";

  std::string text;
  /// Height of one line in world units (before the object's scale).
  float fontSize = 1;
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  std::string font;
  bool faceCamera = false;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "text", text);
    Field(v, "fontSize", fontSize);
    Field(v, "color", color);
    Field(v, "alignment", alignment);
    Field(v, "font", font);
    Field(v, "faceCamera", faceCamera);
  }
};

}  // namespace platform
