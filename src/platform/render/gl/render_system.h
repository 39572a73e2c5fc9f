#pragma once
// RenderSystem: the frame's render phase (step 8). It reads the scene as it stands after the
// late updates and the camera brain, turns it into a DrawList seen from Camera::main(), and hands
// that to the GL renderer. Headless runs attach no renderer, and then Render() does nothing.
//
// What is drawn: every active mesh renderer (a draw per sub-mesh, with the material of the
// matching slot), sprite, line and trail renderers, particle systems (one batch each), the shadows
// of renderers with castShadow (in the renderer's shadow map when it keeps one, else as blobs on
// the ground below them), world-space texts and the interface of every canvas.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/scene_system.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/font.h"
#include "platform/render/gl/frustum.h"
#include "platform/render/gl/interface_atlas.h"

namespace platform {

class Camera;
class Light;
class LineRenderer;
class ParticleSystem;
class RenderEnvironment;
class SceneObject;
class WorldText;
class Material;
class Mesh;
class MeshRenderer;
class Renderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class TrailRenderer;
class Transform;

namespace gl {
class GlRenderer;
}

/// The look used where the scene has no Light or RenderEnvironment component.
struct RenderSettings {
  gl::Lighting lighting;
  gl::Sky sky;
  /// A .ttf file for texts that name no font ("" or an unknown name); when empty, or when it
  /// cannot be read, the content's font (gl::Font::kContentFont), then the system's copy.
  std::string fontPath;
  /// Where named fonts are looked for: <fontDirectory>/<name>.ttf.
  std::string fontDirectory;
  /// The content's JSON files and folders (relative to the content root) whose strings can be
  /// shown: every font atlas bakes their letters (see gl::ContentCodePoints). Read once, with
  /// the first text drawn.
  std::vector<std::string> textSources = gl::kEveryTextSource;
  /// Darkness of a blob shadow right under its body (0 to 1).
  float shadowOpacity = 0.45f;
  /// Height above the ground at which a blob shadow has faded out, world units.
  float shadowFadeHeight = 6.0f;
  /// Ground height under a point when no probe is set.
  float groundHeight = 0.0f;
};

class RenderSystem final : public SceneSystem {
 public:
  explicit RenderSystem(Scene& scene);
  ~RenderSystem() override;
  int order() const override { return system_order::kRenderer; }

  /// Draws with `renderer` into targets of `targetSize()` pixels from now on (nullptr: stop).
  void Attach(gl::GlRenderer* renderer, std::function<Vec2()> targetSize);
  bool attached() const { return renderer_ != nullptr; }

  void Render() override;

  /// Builds the frame as seen from `camera` (nullptr: only the interface, on black) for a
  /// target of `size` pixels. Public so that tests and benchmarks can look at it.
  void BuildDrawList(gl::DrawList& out, const Camera* camera, Vec2 size);
  const gl::DrawList& lastDrawList() const { return list_; }
  /// Mesh renderers and particle systems the last draw list left out as out of view (emitters out
  /// of sight are paused besides, see ParticleSystem::PauseOutOfSight).
  int culled() const { return culled_; }
  /// Materials whose surfaces are kept for the next frames (those gone included, until the cache
  /// has doubled since it last let them go).
  std::size_t cachedSurfaces() const { return surfaces_.size(); }
  /// The texture the interface's sprites and glyphs share.
  const gl::InterfaceAtlas& interfaceAtlas() const { return interfaceAtlas_; }

  /// How far below a body a probe looks for the ground, world units.
  static constexpr float kShadowProbeDistance = 50.0f;
  /// Height of the ground below a world point, for blob shadows; nullopt when there is no ground
  /// under it (no shadow then). Set by the application (the renderer knows no physics); unset,
  /// the ground is flat at settings.groundHeight.
  std::function<std::optional<float>(const Vec3&)> groundProbe;
  RenderSettings settings;
  /// Lines drawn over everything at the top left, in the interface's font on a dark band (the
  /// development overlay); empty for none.
  std::string devOverlay;

  /// The font named `name` (see RenderSettings), loaded once; nullptr when even the default
  /// font cannot be read.
  const gl::Font* FontNamed(const std::string& name);
  /// The code points of the content's texts beyond the base letters (read once).
  const std::vector<char32_t>& ContentGlyphs();

 private:
  struct CachedSurface {
    std::weak_ptr<const Material> material;
    std::uint64_t version = 0;
    gl::Surface surface;
  };
  /// What the frame draws: the active and enabled components, gathered in one walk over the
  /// scene's drawn components (Scene::drawnComponents), in scene order. Nothing in building a draw list
  /// changes them, so no pass tests again.
  struct Contents {
    std::vector<Renderer*> renderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<WorldText*> worldTexts;
    const Light* light = nullptr;
    const RenderEnvironment* environment = nullptr;
    struct Span {
      std::size_t first, last;
    };
    /// The static runs' places in `renderers`: [first, last).
    std::vector<Span> runs;
  };
  /// Consecutive plain mesh renderers of the scene, in scene order, with the world box around
  /// them all. Kept from frame to frame and built again only when one of them moved, changed
  /// mesh or was replaced: most of a course stands still, and a run out of view is then left out
  /// with one test instead of one per body.
  struct StaticRun {
    /// What a member was when the box was made. Side by side in one block: the whole cost of a
    /// run that stands still is reading these and the members' transforms.
    struct Member {
      const MeshRenderer* renderer;
      const Transform* transform;
      std::uint64_t version;  // the transform's worldVersion()
      const Mesh* mesh;
    };
    std::vector<Member> members;
    Vec3 centre{0};
    Vec3 half{-1};                          // negative: no member has a mesh
    bool shadows = false;                   // a member casts a shadow, which is judged on its own
    std::uint32_t layers = 0;               // a bit for each layer of a member with a mesh
    int withMesh = 0;                       // members with a mesh
    std::optional<std::uint64_t> gathered;  // the contents the members were taken from
  };
  static constexpr std::size_t kStaticRunLength = 16;
  /// Whether the run of renderers [first, last) of contents_ is wholly out of view; refreshes the
  /// run kept at `index` first.
  bool RunOutOfView(std::size_t index, std::size_t first, std::size_t last);
  void Gather();
  void ApplyLightingComponents(gl::DrawList& out) const;
  const gl::Surface& SurfaceFor(const Renderer& r, std::size_t slot);
  /// `cull`: left out when its bounds are out of view (its shadow is judged on its own).
  void AddMesh(gl::DrawList& out, gl::StripBatch& shadows, const Renderer& r,
               const std::shared_ptr<Mesh>& mesh, const Mat4& model, bool cull = true);
  /// How many pixels of radius the placed mesh covers on screen at most (its bounds' largest
  /// half extent, seen where it comes nearest).
  float PixelRadius(const Mesh& mesh, const Mat4& model, const gl::DrawList& out) const;
  void AddSkinnedMesh(gl::DrawList& out, gl::StripBatch& shadows, const SkinnedMeshRenderer& r);
  void AddShadow(gl::StripBatch& batch, const Mesh& mesh, const Mat4& model);
  std::optional<float> GroundBelow(const Vec3& point);
  void AddSprite(gl::DrawList& out, const SpriteRenderer& r);
  void AddRibbon(gl::DrawList& out, const Renderer& r, std::vector<gl::RibbonPoint>& points,
                 const Vec3& viewer);
  void AddLine(gl::DrawList& out, const LineRenderer& r, const Vec3& viewer);
  void AddTrail(gl::DrawList& out, const TrailRenderer& r, const Vec3& viewer);
  void CollectWorldTexts(gl::DrawList& out, const Camera& camera);
  void CollectParticles(gl::DrawList& out, const Camera& camera);
  bool ParticlesMayShow(const ParticleSystem& ps, float stretch, const Mat4& toWorld) const;
  void CollectInterface(gl::DrawList& out, Vec2 size);
  void CollectKeyboardField(gl::DrawList& out, Vec2 size);
  void CollectDevOverlay(gl::DrawList& out, Vec2 size);

  gl::GlRenderer* renderer_ = nullptr;
  gl::Frustum frustum_;
  gl::InterfaceAtlas interfaceAtlas_;
  int culled_ = 0;
  bool shadowMap_ = false;  // the attached renderer keeps a shadow map: no blob shadows
  float viewHeight_ = 0;    // pixels
  std::function<Vec2()> targetSize_;
  gl::DrawList list_;
  std::unordered_map<std::string, std::shared_ptr<gl::Font>> fonts_;
  std::optional<std::vector<char32_t>> contentGlyphs_;
  std::shared_ptr<const Texture> shadowTexture_;
  std::shared_ptr<const Texture> particleTexture_;
  std::vector<gl::Billboard> billboards_;
  std::unordered_map<const Material*, CachedSurface> surfaces_;
  static constexpr std::size_t kFirstSurfacePrune = 256;
  std::size_t prunedSurfacesAt_ = kFirstSurfacePrune;
  Contents contents_;
  /// The scene's drawnVersion() that contents_ was gathered at.
  std::optional<std::uint64_t> gathered_;
  std::vector<StaticRun> runs_;
  std::vector<Mat4> skin_;  // one body's bone matrices, reused from body to body
  /// Skinned bodies already reported as drawn at rest (one log line each).
  std::unordered_set<const SkinnedMeshRenderer*> reportedSkins_;
};

/// The surface of a material slot for the GL side (white default material when `m` is null).
gl::Surface SurfaceOf(const Material* m);
/// The view of a camera for a target of `size` pixels.
gl::View ViewOf(const Camera& camera, Vec2 size);

}  // namespace platform
