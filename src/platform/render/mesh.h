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

  /// Sub-mesh `i` (the whole mesh when none are listed).
  SubMesh GetSubMesh(std::size_t i) const;
  std::size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }

  /// Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  /// Recomputes boundsMin / boundsMax from the positions.
  void RecalculateBounds();
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};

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
  ///    "subMeshes": [[indexStart, indexCount]...]}
  /// with normals, uvs and subMeshes optional (normals are then computed). nullptr and `error`
  /// when the file is broken or an index is out of range.
  static std::shared_ptr<Mesh> Parse(std::string_view text, std::string& error);

 private:
  std::uint64_t version_ = 1;
};

}  // namespace platform
