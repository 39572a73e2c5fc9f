#pragma once
// What one frame draws, in plain records: the view, the light, mesh items with their surface
// settings, particle and ribbon strips, blob shadows and interface layers. The render system
// fills it from the scene's components; tests and benchmarks fill it by hand. Nothing here
// touches OpenGL.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform::gl {

/// Blend factor numbers as materials store them in "_SrcBlend" and "_DstBlend".
using Blend = BlendFactor;

/// Render queues of 2500 and up draw after the opaque geometry, back to front.
inline constexpr int kFirstTransparentQueue = 2500;

struct RenderState {
  Blend srcBlend = Blend::One;
  Blend dstBlend = Blend::Zero;
  bool zWrite = true;
  bool zTest = true;
  bool cullBack = true;
  int renderQueue = 2000;
  bool transparent() const { return renderQueue >= kFirstTransparentQueue; }
  bool blends() const { return !(srcBlend == Blend::One && dstBlend == Blend::Zero); }
};

/// The surface of a mesh item: main colour x main texture (scaled and offset), optional emission.
struct Surface {
  Color color = Color::White();
  std::shared_ptr<const Texture> texture;  // nullptr: white
  Vec2 textureScale{1, 1};
  Vec2 textureOffset{0, 0};
  /// Added after lighting (black when the material's emission is off).
  Color emission{0, 0, 0, 0};
  bool lit = true;
  /// Fragments with alpha below the cutoff are dropped (negative: no test).
  float alphaCutoff = -1.0f;
  RenderState state;
};

struct MeshItem {
  std::shared_ptr<const Mesh> mesh;
  std::uint32_t subMesh = 0;
  Mat4 model{1.0f};
  Surface surface;
  /// A skinned item's bone matrices (model space): DrawList::bones[firstBone, firstBone +
  /// boneCount). A rigid item has none.
  std::uint32_t firstBone = 0;
  std::uint32_t boneCount = 0;
  /// Drawn into the shadow map too, when the renderer keeps one.
  bool castShadow = false;
};

/// A vertex of the camera-facing and free-form strips (particles, trails, lines, shadows,
/// world-space texts).
struct StripVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

/// Triangles (three vertices each) drawn with one texture and one render state, unlit. The
/// centre orders transparent batches among each other and among mesh items.
struct StripBatch {
  std::vector<StripVertex> vertices;
  std::shared_ptr<const Texture> texture;  // nullptr: white
  /// The texture's alpha is a coverage mask (font atlases): colour comes from the vertices.
  RenderState state{Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, true, false, 3000};
  Vec3 sortCentre{0, 0, 0};
};

/// One particle as a camera-facing square.
struct Billboard {
  Vec3 position;
  float size = 1;      // world units, edge length
  float rotation = 0;  // degrees about the view axis
  Color color = Color::White();
};

/// Interface drawing in one space: screen pixels (origin bottom left) for overlay canvases, or
/// world space through `model` for world-space canvases.
struct UiLayer {
  bool worldSpace = false;
  Mat4 model{1.0f};
  /// Later layers draw over earlier ones.
  int sortOrder = 0;
  std::vector<StripBatch> batches;
};

struct Lighting {
  /// Direction the light travels (from the light towards the scene), world space.
  Vec3 direction = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
  Color color{1.0f, 0.96f, 0.9f, 1};
  float intensity = 0.85f;
  Color ambientSky{0.62f, 0.68f, 0.78f, 1};
  Color ambientGround{0.34f, 0.31f, 0.28f, 1};
  bool fog = true;
  Color fogColor{0.72f, 0.84f, 0.95f, 1};
  float fogStart = 60.0f;
  float fogEnd = 220.0f;
  /// How far from the camera the shadow map reaches, world units.
  float shadowDistance = 40.0f;
};

struct Sky {
  Color top{0.28f, 0.52f, 0.88f, 1};
  Color horizon{0.72f, 0.84f, 0.95f, 1};
  Color ground{0.55f, 0.6f, 0.62f, 1};
  /// How much of the sky the clouds cover, 0 (none) to 1.
  float cloudCover = 0.0f;
  Color clouds{1, 1, 1, 1};
  /// Seconds the clouds have drifted.
  float time = 0.0f;
};

struct View {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 position{0, 0, 0};
  /// 1 sky, 2 solid background colour, 3 depth only, 4 nothing.
  int clearFlags = 2;
  Color background{0, 0, 0, 1};
};

struct DrawList {
  View view;
  Lighting lighting;
  Sky sky;
  std::vector<MeshItem> meshes;
  /// The bone matrices of every skinned item, one run each.
  std::vector<Mat4> bones;
  /// Particles, trails, lines, blob shadows and world texts: lit by nothing, sorted with the
  /// transparent meshes when their queue is 2500 or more.
  std::vector<StripBatch> strips;
  std::vector<UiLayer> ui;

  /// A new batch at the end of `strips` whose vertex buffer is one that the last Clear() kept:
  /// passes that draw the same things every frame (particles) reuse last frame's memory.
  StripBatch& AddStrip() {
    StripBatch& batch = strips.emplace_back();
    if (!spareVertices_.empty()) {
      batch.vertices = std::move(spareVertices_.back());
      spareVertices_.pop_back();
    }
    return batch;
  }

  void Clear() {
    meshes.clear();
    bones.clear();
    // The buffers of this frame's strips wait for next frame's AddStrip, the first batch's on
    // top; the ones no pass took last frame are let go, so the spares never outgrow a frame.
    spareVertices_.clear();
    for (auto it = strips.rbegin(); it != strips.rend(); ++it) {
      it->vertices.clear();
      spareVertices_.push_back(std::move(it->vertices));
    }
    strips.clear();
    ui.clear();
  }

 private:
  std::vector<std::vector<StripVertex>> spareVertices_;
};

/// Room for `count` more vertices in `batch`, growing by at least half again when it must grow:
/// a reused buffer whose stream grows by a few particles a frame grows rarely.
void ReserveVertices(StripBatch& batch, std::size_t count);
/// Appends camera-facing squares for `particles` to `batch` (two triangles each).
void AppendBillboards(StripBatch& batch, const std::vector<Billboard>& particles, const Mat4& view);
/// One point of a ribbon (trail or line).
struct RibbonPoint {
  Vec3 position;
  float width = 0.1f;
  Color color = Color::White();
};

/// Appends a strip through `points` that turns its flat side to `viewer` (two triangles per
/// segment; uv.x runs 0 to 1 along the strip).
void AppendRibbon(StripBatch& batch, const std::vector<RibbonPoint>& points, const Vec3& viewer);
/// Appends a quad with corners a (uv 0,0), b (1,0), c (1,1), d (0,1) mapped to `uvRect`.
void AppendQuad(StripBatch& batch, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                const Vec4& uvRect, const Color& color);

}  // namespace platform::gl
