#pragma once
// Components through which content sets the look of a scene: the sun (Light, shining along its
// object's forward axis) and the sky, ambient light and fog (RenderEnvironment). The first active
// one of each in scene order applies; without them the render system's settings do.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Light : public Component {
 public:
  /// Read by the render phase (see ComponentType::drawn).
  static constexpr bool kDrawn = true;
  static constexpr const char* kTypeName = "Light";
  Color color{1.0f, 0.96f, 0.9f, 1};
  /// Multiplies the colour; 1 lights a surface facing the light with its full colour.
  float intensity = 0.85f;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "color", color);
    Field(v, "intensity", intensity);
  }
};

class RenderEnvironment : public Component {
 public:
  /// Read by the render phase (see ComponentType::drawn).
  static constexpr bool kDrawn = true;
  static constexpr const char* kTypeName = "RenderEnvironment";
  /// Hemisphere ambient: the colour from above and from below.
  Color ambientSky{0.62f, 0.68f, 0.78f, 1};
  Color ambientGround{0.34f, 0.31f, 0.28f, 1};
  bool fog = true;
  Color fogColor{0.72f, 0.84f, 0.95f, 1};
  /// Distances from the camera, world units: no fog before the start, all fog after the end.
  float fogStart = 60.0f;
  float fogEnd = 220.0f;
  /// The gradient sky of cameras that clear with the sky.
  Color skyTop{0.28f, 0.52f, 0.88f, 1};
  Color skyHorizon{0.72f, 0.84f, 0.95f, 1};
  Color skyGround{0.55f, 0.6f, 0.62f, 1};
  /// How much of the sky drifting clouds cover, 0 (a clear sky) to 1, and their colour.
  float cloudCover = 0.0f;
  Color cloudColor{1, 1, 1, 1};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "ambientSky", ambientSky);
    Field(v, "ambientGround", ambientGround);
    Field(v, "fog", fog);
    Field(v, "fogColor", fogColor);
    Field(v, "fogStart", fogStart);
    Field(v, "fogEnd", fogEnd);
    Field(v, "skyTop", skyTop);
    Field(v, "skyHorizon", skyHorizon);
    Field(v, "skyGround", skyGround);
    Field(v, "cloudCover", cloudCover);
    Field(v, "cloudColor", cloudColor);
  }
};

/// Registers Light and RenderEnvironment with the component registry; safe to call twice.
void RegisterLightingComponents();

}  // namespace platform
