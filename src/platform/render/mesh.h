#pragma once
// Mesh: triangles on the CPU (positions, normals, texture coordinates, indices), drawn by the GL
// side and read by tests. Front faces wind so that cross(b - a, c - a) points out of the
// surface: clockwise seen from the front in the engine's left-handed world.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"

#include <glm/gtc/type_precision.hpp>

namespace platform {

/// A run of indices drawn with one material slot of the renderer.
struct SubMesh {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

class Mesh : public Asset {
 public:
  static constexpr const char* kTypeName = "Mesh";

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  /// Three indices a triangle.
  std::vector<std::uint32_t> indices;
  /// Empty: one sub-mesh over every index.
  std::vector<SubMesh> subMeshes;

  /// Skinning, empty for a rigid mesh: per vertex up to four bones (indices into the skinned
  /// renderer's `bones`) and their weights, which sum to 1. A skinned renderer binds the mesh to
  /// its bones as they stand at its creation (the rest pose), so no bind matrices are stored.
  std::vector<glm::u8vec4> boneIndices;
  std::vector<Vec4> boneWeights;
  bool skinned() const { return !boneWeights.empty(); }
  /// One more than the highest bone index a weighted vertex uses (0 for a rigid mesh).
  std::size_t boneCount() const;

  /// Sub-mesh `i` (the whole mesh when none are listed).
  SubMesh GetSubMesh(std::size_t i) const;
  std::size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }

  /// Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  /// Recomputes boundsMin / boundsMax from the positions.
  void RecalculateBounds();
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};

  /// A cheaper mesh of the same shape, drawn in its place while the whole mesh covers at most
  /// `lowDetailPixels` of radius on screen, where the two look the same (the built-in sphere
  /// has one); nullptr for none.
  std::shared_ptr<const Mesh> lowDetail;
  float lowDetailPixels = 0;

  /// Moves on with every change (call MarkChanged after editing the arrays).
  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  /// The built-in meshes, in object units:
  ///   "Cube" side 1, centred;          "Sphere" diameter 1;
  ///   "Capsule" radius 0.5, height 2 along Y;  "Cylinder" radius 0.5, height 2 along Y;
  ///   "Cone" base radius 0.5 at y = -0.5, apex at y = 0.5;
  ///   "Torus" ring radius 0.5 and tube radius 0.15 about the Y axis;
  ///   "Plane" 10 x 10 on XZ facing +Y;  "Quad" 1 x 1 on XY facing -Z (towards a camera looking +Z).
  /// Shared and cached; nullptr for any other name.
  static std::shared_ptr<Mesh> Builtin(std::string_view name);
  static std::span<const std::string_view> BuiltinNames();

  /// Reads a mesh file (JSON): either {"builtin": "Cube"} for a built-in mesh, or
  ///   {"positions": [[x, y, z]...], "normals": [...], "uvs": [[u, v]...], "indices": [a, b, c...],
  ///    "subMeshes": [[indexStart, indexCount]...],
  ///    "boneIndices": [[b0, b1, b2, b3]...], "boneWeights": [[w0, w1, w2, w3]...]}
  /// with normals, uvs, subMeshes and the two bone arrays optional (normals are then computed;
  /// the bone arrays come together, one entry per position, indices 0 to 255, weights at least
  /// 0 and not all 0, scaled to sum to 1). nullptr and `error` when the file is broken or an
  /// index is out of range.
  static std::shared_ptr<Mesh> Parse(std::string_view text, std::string& error);

 private:
  std::uint64_t version_ = 1;
};

}  // namespace platform
