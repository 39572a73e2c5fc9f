#pragma once
// GlRenderer: draws a DrawList with OpenGL 3.3 core or OpenGL ES 3.0 (the same shaders and calls;
// only the shaders' version line differs) into its own multisampled target, which resolves
// straight into the window's back buffer when presented. Below a render scale of 1 the 3D scene
// takes a target that much smaller, resolved and stretched into the window, and the interface is
// drawn over it there at the window's own size. Attachments a pass no longer needs
// are invalidated, so that a tiled GPU neither loads nor stores them. Owns every GL object it makes
// (programs, meshes and textures uploaded from their CPU assets, targets); needs a current context for its
// whole life.
//
// Order within a frame: the shadow map (when the renderer keeps one: the depth of the items
// that cast shadows, seen from the sun), clear (colour, depth or nothing), opaque meshes (render queue below
// 2500, grouped by mesh and material into instanced draws), opaque strips, the sky at the far depth where
// nothing opaque was drawn, then transparent meshes and strips together, lower queues first and back to front
// within a queue, then the interface layers by sort order.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/gl_objects.h"
#include "platform/render/gl/program.h"

namespace platform::gl {

class ProgramCache;

/// An RGBA8 picture read back from the renderer, rows from the bottom up.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// x from the left, y from the bottom.
  Color Pixel(int x, int y) const;
  /// The same picture with rows from the top down (what picture files store).
  std::vector<std::uint8_t> TopDownRows() const;
};

/// Writes `image` as a PNG; false, with one log line naming the file, when it cannot.
bool WritePng(const PixelImage& image, const std::string& path);

/// `rgba` (4 bytes a pixel, rows from the top down) as a PNG file at `path`. False, with `error`
/// saying why in a few words, when it cannot be encoded or any step of the write fails.
bool WritePngRows(int width, int height, const std::uint8_t* rgba, const std::string& path,
                  std::string& error);

/// How a screen of `dpi` pixels an inch (0: unknown, then judged from `pixels` as a phone's
/// portrait screen about 2.7 inches wide) draws its 3D scene: at a scale that keeps the scene's
/// pixels near 300 an inch (never below half the screen's), with 4 samples at ordinary
/// densities and fewer at dense ones, where a pixel is too small for its stair steps to show.
struct ScreenSamples {
  int samples = 4;
  /// Of the screen's pixels along each side, for the 3D scene (the interface always takes 1).
  float scale = 1;
  float dpi = 0;         // the screen's density the choice was made for
  bool guessed = false;  // the density was judged from the pixels
};
ScreenSamples SamplesForScreen(float dpi, Vec2 pixels);

class GlRenderer {
 public:
  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    int stripVertices = 0;
    /// Triangles submitted: meshes (every instance) and strips together.
    int triangles = 0;
    /// Of the draw calls, those into the shadow map.
    int shadowDrawCalls = 0;
  };

  /// nullptr (and a log line) when the current context cannot run the shaders. Every program
  /// is compiled and linked here, before the first frame, or taken from `cache` when it holds
  /// them (and stored in it when not).
  static std::unique_ptr<GlRenderer> Create(ProgramCache* cache = nullptr);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws the frame into the renderer's target of `width` x `height` pixels (submits it; the
  /// picture is complete when Present or ReadPixels needs it). Below the scale 1 the interface
  /// is drawn when the frame is presented or read, so `list` stays as it is until then.
  void Render(const DrawList& list, int width, int height);
  /// Only the CPU part of Render (sorting, batching, instance data); for measuring it.
  void PrepareOnly(const DrawList& list, int width, int height) { Prepare(list, width, height); }
  /// Resolves the last frame into the default framebuffer, scaled to `width` x `height` (once a
  /// frame).
  void Present(int width, int height);
  /// The last frame's pixels (waits for the GPU); an empty image when that frame failed to draw
  /// (an OpenGL error, a target too large to make).
  PixelImage ReadPixels();

  int samples() const { return samples_; }
  /// Whether the context it draws with is OpenGL ES.
  bool gles() const { return gles_; }
  /// Multisampling of the target: 4 by default where the context allows it, 1 for none.
  void SetSamples(int samples);
  /// The 3D scene's share of each side of the frame, from kMinRenderScale to 1 (the default).
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  static constexpr float kMinRenderScale = 0.25f;
  const Stats& stats() const { return stats_; }
  /// Keeps a shadow map of `texels` a side from the next frame on (see ShadowMapSizeForScreen);
  /// 0 for none, and then the draw list's blob shadows are all the shadows there are.
  void SetShadowMapSize(int texels);
  int shadowMapSize() const { return shadowSize_; }
  /// The largest texture the context makes, texels a side.
  int maxTextureSize() const { return maxTextureSize_; }
  /// Bytes the uploaded textures take on the GPU (their mipmaps included).
  std::size_t textureBytes() const;
  /// Bytes the frame's targets take: the multisampled colour and depth, the single-sampled copy
  /// while a read-back or a scaled present keeps one, and the whole picture a read-back of a
  /// scaled frame composes.
  std::size_t targetBytes() const;
  /// Whether `texture` is uploaded as it now is (its CPU pixels may then go, see
  /// Texture::ReleasePixels).
  bool HasUploaded(const Texture& texture) const;
  /// Drops uploaded meshes and textures whose assets are gone.
  void CollectGarbage();

 private:
  struct GpuMesh;
  struct GpuTexture;
  struct DrawRef;
  GlRenderer() = default;
  bool Init(ProgramCache* cache);
  void EnsureTargets(int width, int height);
  bool scaled() const { return renderScale_ < 1; }
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  GLuint Bind(const std::shared_ptr<const Texture>& texture);
  /// Uploads `mesh` when needed and binds its vertex array.
  void BindMesh(const std::shared_ptr<const Mesh>& mesh);
  void ApplyState(const RenderState& s);
  void DrawSky(const DrawList& list);
  void SetMeshFrameUniforms(const DrawList& list);
  /// CPU side of a frame: sorting, batching, the instance and strip streams, the command list.
  void Prepare(const DrawList& list, int width, int height);
  /// GL side: one upload per stream, then the commands.
  void Execute(const DrawList& list);
  /// Makes the single-sampled picture readable; false when there is none to read.
  bool Resolve();
  bool EnsureResolveTarget();
  bool EnsureComposedTarget();
  /// The framebuffer that holds the single-sampled picture after Resolve.
  GLuint PictureFramebuffer() const;
  /// A scaled frame: its resolved scene stretched over `framebuffer` (`width` x `height`), the
  /// interface drawn over it at that size.
  void Compose(GLuint framebuffer, int width, int height);
  void Invalidate(GLenum target, std::initializer_list<GLenum> attachments);
  /// Writes the instance values of `count` items to the frame's stream; the first one's index.
  std::uint32_t AppendInstances(const MeshItem* const* items, std::size_t count);
  /// The bone uniforms of `item` (none for a rigid one) on `program`, which is in use.
  void SetBones(Program& program, const MeshItem& item, const DrawList& list);
  /// Points the bound mesh's instance attributes at the instance `first` of the frame's stream.
  void SetInstanceAttributes(std::uint32_t first);
  /// The shadow casters' runs into the instance stream (gl_renderer_shadows.cpp).
  void PrepareShadows(const DrawList& list);
  /// Draws the casters into the shadow map; false when the map cannot be made.
  bool DrawShadowMap(const DrawList& list);
  bool EnsureShadowTarget();

  struct Command {
    const MeshItem* item = nullptr;     // a mesh run: the first item (its mesh and surface)
    const StripBatch* strip = nullptr;  // or a strip
    std::uint32_t firstInstance = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t count = 0;
    std::uint32_t matrix = 0;  // strips: index into matrices_
    RenderState state;
  };
  struct Late {
    int queue;
    float depth;
    const MeshItem* mesh;
    const StripBatch* strip;
    std::uint32_t order;  // place in the list: equal keys keep the list's order
  };
  /// Draws a strip command with the strip program in use (`currentMatrix`: the matrix it holds).
  void DrawStrip(const Command& c, std::uint32_t& currentMatrix);

  std::vector<Command> commands_;
  std::vector<Command> shadowCommands_;
  std::vector<const MeshItem*> casters_;
  /// The first transparent command: the sky goes in before it.
  std::size_t firstLateCommand_ = 0;
  /// The first command of the screen's interface (the end of the 3D scene's).
  std::size_t firstInterfaceCommand_ = 0;
  std::vector<StripVertex> stripData_;
  std::vector<Mat4> matrices_;
  std::vector<const MeshItem*> opaque_;
  std::vector<const UiLayer*> layers_;
  std::vector<Late> late_;
  bool resolved_ = false;
  bool presented_ = false;
  /// Whether the window takes the multisampled target's resolve itself (cleared when a driver
  /// refuses it; then the frame goes through the single-sampled copy).
  bool presentDirect_ = true;
  bool canInvalidate_ = false;
  bool reportedError_ = false;
  bool targetsComplete_ = false;
  bool frameDrawn_ = false;
  bool gles_ = false;  // the last Render ended without an OpenGL error on complete targets

  Program mesh_, meshCutout_, strip_, sky_, depth_;
  /// The shadow map: a depth texture compared on lookup (filtered, so each tap is already soft).
  Framebuffer shadowFbo_;
  TextureName shadowTexture_;
  int shadowSize_ = 0;  // asked for
  int maxTextureSize_ = 0;
  int shadowTextureSize_ = 0;  // made
  bool shadowsDrawn_ = false;  // this frame's map is drawn and bound
  Mat4 lightViewProjection_{1.0f};
  Vec2 shadowBias_{0, 0};  // constant and slope, in the map's depth units
  VertexArray emptyVao_;
  VertexArray stripVao_;
  Buffer stripBuffer_;
  Buffer instanceBuffer_;
  std::vector<float> instanceData_;

  Framebuffer msaaFbo_, resolveFbo_, composedFbo_;
  Renderbuffer msaaColor_, msaaDepth_;
  /// Made only when a frame is read back or presented at another size (or scaled).
  Renderbuffer resolveColor_;
  /// The whole picture of a scaled frame, made only when one is read back.
  Renderbuffer composedColor_;
  int width_ = 0, height_ = 0, samples_ = 0, maxSamples_ = 0;
  /// The 3D scene's targets: the frame's size at the render scale.
  int sceneWidth_ = 0, sceneHeight_ = 0;
  float renderScale_ = 1;

  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
  std::shared_ptr<const Texture> white_;
  Stats stats_;
  long frames_ = 0;
};

}  // namespace platform::gl
