#pragma once
// ParticleSystemRenderer: how the particles of the ParticleSystem on the same object are drawn.
// Without one, the GL side draws them as camera-facing quads with a default particle material.
// It is not a 3D model renderer: code that looks for mesh renderers passes it by.

#include <cstdint>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

enum class ParticleRenderMode : std::int32_t { Billboard, StretchedBillboard, HorizontalBillboard, Mesh };
template <>
struct EnumNames<ParticleRenderMode> {
  static constexpr EnumEntry entries[] = {
      {"Billboard", 0}, {"StretchedBillboard", 1}, {"HorizontalBillboard", 2}, {"Mesh", 3}};
};

class ParticleSystemRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "ParticleSystemRenderer";
  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "renderMode", renderMode);
    Field(v, "lengthScale", lengthScale);
    Field(v, "mesh", mesh);
  }

  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  /// StretchedBillboard: length of a particle along its velocity, in sizes per (unit/s).
  float lengthScale = 2;
  /// Mesh mode: the mesh drawn for each particle (scaled by its size).
  AssetRef<Mesh> mesh;

 protected:
  const char* DefaultShader() const override { return "Particles/Standard Unlit"; }
};

}  // namespace platform
