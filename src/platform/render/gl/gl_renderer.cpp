#include "platform/render/gl/gl_renderer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/mesh_renderer.h"

namespace platform::gl {
namespace {
// Per-instance floats: model matrix (16), normal matrix columns (3 x 3), colour (4), emission (4),
// texture scale (2).
constexpr int kInstanceFloats = 35;
// 33 floats of 4 bytes make 132 bytes per instance. The offsets in Execute and the indices written
// in Prepare must follow the same layout.
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// The default sample count; Init lowers it when the context supports fewer.
constexpr int kWantedSamples = 4;
// The size of the lit shader's u_bones array.
constexpr std::uint32_t kMaxBones = SkinnedMeshRenderer::kMaxGpuBones;

// The return after the switch covers a value outside the enumerators. The switch has no default,
// so a compiler can warn when a new Blend value is not handled.
GLenum ToGl(Blend b) {
  switch (b) {
    case Blend::Zero:
      return GL_ZERO;
    case Blend::One:
      return GL_ONE;
    case Blend::DstColor:
      return GL_DST_COLOR;
    case Blend::SrcColor:
      return GL_SRC_COLOR;
    case Blend::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlpha:
      return GL_SRC_ALPHA;
    case Blend::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case Blend::DstAlpha:
      return GL_DST_ALPHA;
    case Blend::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case Blend::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case Blend::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// Holds the fields that ApplyState turns into GL state. A new field used there belongs here as
// well, or items with different states would merge into one draw.
auto StateKey(const RenderState& s) {
  return std::make_tuple(static_cast<int>(s.srcBlend), static_cast<int>(s.dstBlend), s.zWrite, s.zTest,
                         s.cullBack);
}

// Everything but the per-instance values must match for two items to share a draw call.
auto BatchKey(const MeshItem& m) {
  const Surface& s = m.surface;
  // A skinned item draws alone (its bones are uniforms); rigid items share the key nullptr.
  const MeshItem* alone = m.boneCount > 0 ? &m : nullptr;
  return std::make_tuple(s.state.renderQueue, m.mesh.get(), m.subMesh, s.texture.get(), s.lit, s.alphaCutoff,
                         s.textureOffset.x, s.textureOffset.y, StateKey(s.state), alone);
}

// The most samples the renderer's targets (RGBA8 colour, 24-bit depth with stencil) can have.
// OpenGL ES may allow fewer for a format than GL_MAX_SAMPLES says, so there each format is asked.
int SupportedSamples(bool gles) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  if (gles) {
    for (GLenum format : {GL_RGBA8, GL_DEPTH24_STENCIL8}) {
      GLint count = 0;
#if defined(__EMSCRIPTEN__)
      // WebGL 2 has no GL_NUM_SAMPLE_COUNTS (asking is an error): it hands the list over whole.
      count = 16;
#else
      glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
#endif
      std::vector<GLint> counts(static_cast<std::size_t>(std::max(count, 0)));
      if (!counts.empty()) glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, count, counts.data());
#if defined(__EMSCRIPTEN__)
      counts.erase(std::remove(counts.begin(), counts.end(), 0), counts.end());
#endif
      // Listed from the most down; none listed means the format has no multisampling.
      most = std::min(most, counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end()));
    }
  }
  return most;
}

// The centre of the mesh's bounds in world space, used as the sorting point of a transparent item.
// The w of 1 applies the model's translation. Bones are not considered, so a skinned mesh sorts by
// its unposed bounds.
Vec3 MeshCentre(const MeshItem& m) {
  const Vec3 local = (m.mesh->boundsMin + m.mesh->boundsMax) * 0.5f;
  return Vec3(m.model * Vec4(local, 1.0f));
}
}  // namespace

ScreenSamples SamplesForScreen(float dpi, Vec2 pixels) {
  // A phone held upright is about 2.7 inches across.
  constexpr float kPhoneWidthInches = 2.7f;
  // Denser 3D pixels than this cost fill rate and memory that nobody sees; the interface, whose
  // text and edges are where sharpness shows, keeps the screen's own pixels.
  constexpr float kSceneDpi = 300;
  constexpr float kLeastScale = 0.5f;
  ScreenSamples s;
  s.guessed = !(dpi > 0);
  s.dpi = s.guessed ? std::min(pixels.x, pixels.y) / kPhoneWidthInches : dpi;
  s.scale = s.dpi > kSceneDpi ? std::max(kSceneDpi / s.dpi, kLeastScale) : 1.0f;
  // Judged at the scene's own density (exactly kSceneDpi where the scale brought it there).
  const float sceneDpi = s.scale < 1 && s.scale > kLeastScale ? kSceneDpi : s.dpi * s.scale;
  s.samples = sceneDpi < 300 ? 4 : sceneDpi < 600 ? 2 : 1;
  return s;
}

// The GL copy of one Mesh. The cache is keyed by raw address, which a new mesh can take over once
// the old one is freed; the expired weak pointer reveals that case even if the version numbers
// happen to match.
struct GlRenderer::GpuMesh {
  std::weak_ptr<const Mesh> source;
  std::uint64_t version = 0;
  VertexArray vao;
  Buffer vertices, indices;
};

struct GlRenderer::GpuTexture {
  std::weak_ptr<const Texture> source;
  std::uint64_t version = 0;
  TextureName name;
  std::size_t bytes = 0;
};

std::size_t GlRenderer::textureBytes() const {
  std::size_t sum = 0;
  for (const auto& [key, t] : textures_) sum += t->bytes;
  return sum;
}

std::size_t GlRenderer::targetBytes() const {
  if (!msaaFbo_) return 0;
  const std::size_t scene = static_cast<std::size_t>(sceneWidth_) * static_cast<std::size_t>(sceneHeight_);
  const std::size_t whole = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  // RGBA8 colour and 24-bit depth with stencil: four bytes each a sample. The shadow map's
  // 24-bit depth takes four bytes a texel too.
  const std::size_t shadow =
      static_cast<std::size_t>(shadowTextureSize_) * static_cast<std::size_t>(shadowTextureSize_) * 4;
  return scene * 8 * static_cast<std::size_t>(std::max(samples_, 1)) + (resolveFbo_ ? scene * 4 : 0) +
         (composedFbo_ ? whole * 4 : 0) + shadow;
}

// Coordinates outside the picture take the nearest edge pixel, so at least one pixel must exist.
// In a picture 4 wide, (5, 1) becomes (3, 1), at byte (1 x 4 + 3) x 4 = 28.
Color PixelImage::Pixel(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

// Row y moves to row height - 1 - y; with three rows, row 0 becomes row 2 and row 1 stays. The
// bytes within a row keep their order.
std::vector<std::uint8_t> PixelImage::TopDownRows() const {
  std::vector<std::uint8_t> out(rgba.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
  return out;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(ProgramCache* cache) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->Init(cache && ProgramCache::DriverKeepsBinaries() ? cache : nullptr)) return nullptr;
  return r;
}

// Defined here, where GpuMesh and GpuTexture are complete types; the unique_ptrs in the two maps
// cannot be destroyed where they are only declared.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(ProgramCache* cache) {
  gles_ = !epoxy_is_desktop_gl();
  const char* preamble = shaders::Preamble(gles_);
  // Cut-out materials get their own program: a shader that may discard turns off early depth
  // rejection on many phone GPUs, so the opaque one never does.
  const std::string cutout = std::string(preamble) + "#define ALPHA_TEST 1\n";
  if (!mesh_.Build("mesh", preamble, shaders::kMeshVertex, shaders::kMeshFragment, cache) ||
      !meshCutout_.Build("mesh (cut-out)", cutout.c_str(), shaders::kMeshVertex, shaders::kMeshFragment,
                         cache) ||
      !strip_.Build("strip", preamble, shaders::kStripVertex, shaders::kStripFragment, cache) ||
      !sky_.Build("sky", preamble, shaders::kSkyVertex, shaders::kSkyFragment, cache) ||
      !depth_.Build("shadow depth", preamble, shaders::kMeshVertex, shaders::kDepthFragment, cache))
    return false;
  emptyVao_ = MakeVertexArray();
  instanceBuffer_ = MakeBuffer();
  stripBuffer_ = MakeBuffer();
  stripVao_ = MakeVertexArray();
  glBindVertexArray(stripVao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, stripBuffer_.id());
  constexpr GLsizei kStride = sizeof(StripVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(StripVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(StripVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(StripVertex, color)));
  glBindVertexArray(0);

  // Desktop OpenGL has invalidation from 4.3 on (or with the extension); ES 3.0 always.
  canInvalidate_ = gles_ || epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  maxSamples_ = std::max(1, SupportedSamples(gles_));
  samples_ = std::min(kWantedSamples, maxSamples_);
  if (samples_ < kWantedSamples)
    LogLine("Renderer: ", kWantedSamples, "x multisampling is not available; drawing with ",
            samples_ > 1 ? std::to_string(samples_) + "x" : std::string("none"));
  white_ = Texture::White();
  for (Program* p : {&mesh_, &meshCutout_}) {
    p->Use();
    p->Set("u_texture", 0);
    p->Set("u_shadowMap", 1);
  }
  strip_.Use();
  strip_.Set("u_texture", 0);
  glFrontFace(GL_CW);  // meshes wind clockwise seen from the front in the left-handed world
  return glGetError() == GL_NO_ERROR;
}

// Takes effect at the next Render. The request is clamped before it is compared, so asking for 16
// where 8 is the limit, when 8 is already in use, rebuilds nothing.
void GlRenderer::SetSamples(int samples) {
  const int wanted = std::clamp(samples, 1, maxSamples_);
  if (wanted == samples_) return;
  samples_ = wanted;
  msaaFbo_.Reset();  // the targets are made again at the next frame
}

void GlRenderer::SetRenderScale(float scale) {
  const float wanted = std::clamp(scale, kMinRenderScale, 1.0f);
  if (!(wanted != renderScale_)) return;  // NaN keeps the scale it has
  renderScale_ = wanted;
  msaaFbo_.Reset();
}

void GlRenderer::EnsureTargets(int width, int height) {
  if (width == width_ && height == height_ && msaaFbo_) return;
  width_ = width;
  height_ = height;
  sceneWidth_ = scaled() ? std::max(1, static_cast<int>(std::lround(width * renderScale_))) : width;
  sceneHeight_ = scaled() ? std::max(1, static_cast<int>(std::lround(height * renderScale_))) : height;
  width = sceneWidth_;
  height = sceneHeight_;
  // The single-sampled copies are made again only if a read-back or a scaled present asks for them.
  resolveFbo_.Reset();
  resolveColor_.Reset();
  composedFbo_.Reset();
  composedColor_.Reset();
  msaaColor_ = MakeRenderbuffer();
  msaaDepth_ = MakeRenderbuffer();
  const int samples = samples_ > 1 ? samples_ : 0;
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_.id());
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_.id());
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  msaaFbo_ = MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_.id());
  targetsComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!targetsComplete_) LogLine("Renderer: the ", width, "x", height, " target is incomplete");
}

namespace {
// A single-sampled RGBA8 target of `width` x `height` in `fbo` and `color`, unless it is there
// already; false (and neither kept) when the driver finds it incomplete.
bool EnsureColorTarget(Framebuffer& fbo, Renderbuffer& color, int width, int height) {
  if (fbo) return true;
  color = MakeRenderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, color.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  fbo = MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.id());
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) fbo.Reset();
  return complete;
}
}  // namespace

bool GlRenderer::EnsureResolveTarget() {
  return EnsureColorTarget(resolveFbo_, resolveColor_, sceneWidth_, sceneHeight_);
}

bool GlRenderer::EnsureComposedTarget() {
  return EnsureColorTarget(composedFbo_, composedColor_, width_, height_);
}

void GlRenderer::Invalidate(GLenum target, std::initializer_list<GLenum> attachments) {
  // A tiled GPU then neither loads these from memory nor writes them back.
  if (canInvalidate_)
    glInvalidateFramebuffer(target, static_cast<GLsizei>(attachments.size()), std::data(attachments));
}

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto& slot = meshes_[mesh.get()];
  if (slot && slot->version == mesh->version() && !slot->source.expired()) return slot.get();
  if (!slot || slot->source.expired()) {
    slot = std::make_unique<GpuMesh>();
    slot->vao = MakeVertexArray();
    slot->vertices = MakeBuffer();
    slot->indices = MakeBuffer();
  }
  slot->source = mesh;
  slot->version = mesh->version();
  const std::size_t n = mesh->positions.size();
  // Position, normal, uv; a skinned mesh adds four bone indices (as floats) and four weights.
  const bool skinned = mesh->skinned() && mesh->boneIndices.size() == n && mesh->boneWeights.size() == n;
  const std::size_t floats = skinned ? 16 : 8;
  std::vector<float> data(n * floats, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &data[i * floats];
    const Vec3& p = mesh->positions[i];
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    if (i < mesh->normals.size())
      v[3] = mesh->normals[i].x, v[4] = mesh->normals[i].y, v[5] = mesh->normals[i].z;
    if (i < mesh->uvs.size()) v[6] = mesh->uvs[i].x, v[7] = mesh->uvs[i].y;
    if (skinned)
      for (int k = 0; k < 4; ++k) v[8 + k] = mesh->boneIndices[i][k], v[12 + k] = mesh->boneWeights[i][k];
  }
  glBindVertexArray(slot->vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, slot->vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(floats * sizeof(float));
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  for (GLuint a = 12; a <= 13; ++a) {
    if (skinned) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a == 12 ? 32 : 48));
    } else {
      glDisableVertexAttribArray(a);
    }
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  // Instance attributes read the shared instance buffer; their offsets are set per draw.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  for (GLuint a : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 14u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return slot.get();
}

void GlRenderer::BindMesh(const std::shared_ptr<const Mesh>& mesh) {
  glBindVertexArray(Upload(mesh)->vao.id());
}

bool GlRenderer::HasUploaded(const Texture& texture) const {
  const auto found = textures_.find(&texture);
  return found != textures_.end() && found->second->version == texture.version() &&
         !found->second->source.expired();
}

GLuint GlRenderer::Bind(const std::shared_ptr<const Texture>& texture) {
  const std::shared_ptr<const Texture>& t = texture && texture->width() > 0 ? texture : white_;
  // A picture whose pixels went before this renderer took them has nothing to upload.
  if (!t->hasPixels() && !HasUploaded(*t)) return Bind(white_);
  auto& slot = textures_[t.get()];
  if (!slot || slot->version != t->version() || slot->source.expired()) {
    if (!slot || slot->source.expired()) {
      slot = std::make_unique<GpuTexture>();
      slot->name = MakeTexture();
    }
    slot->source = t;
    slot->version = t->version();
    glBindTexture(GL_TEXTURE_2D, slot->name.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    const bool point = t->filterMode == FilterMode::Point;
    if (!point) glGenerateMipmap(GL_TEXTURE_2D);
    // A full chain of mipmaps adds a third.
    const std::size_t base = static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) * 4;
    slot->bytes = point ? base : base * 4 / 3;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t->wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, slot->name.id());
  return slot->name.id();
}

// Erasing an entry deletes its GL objects, so the context must be current. This only frees memory:
// Upload and Bind detect expired sources themselves. The white texture survives because white_
// keeps it alive.
void GlRenderer::CollectGarbage() {
  std::erase_if(meshes_, [](const auto& e) { return e.second->source.expired(); });
  std::erase_if(textures_, [](const auto& e) { return e.second->source.expired(); });
}

// Sets every piece of state on each call, so no command depends on what the one before it, or
// DrawSky, left behind. With blending on, a source alpha of 0.25 over an opaque pixel gives 0.25 +
// 1 x 0.75 = 1.
void GlRenderer::ApplyState(const RenderState& s) {
  if (s.blends()) {
    glEnable(GL_BLEND);
    // Colour as the material asks; alpha accumulates coverage so the frame stays opaque.
    glBlendFuncSeparate(ToGl(s.srcBlend), ToGl(s.dstBlend), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  // OpenGL writes no depth while the depth test is disabled, so zWrite has an effect only together
  // with zTest.
  glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
  if (s.zTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  if (s.cullBack)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawSky(const DrawList& list) {
  sky_.Use();
  sky_.Set("u_inverseViewProjection", glm::inverse(list.view.projection * list.view.view));
  sky_.Set("u_top", list.sky.top);
  sky_.Set("u_horizon", list.sky.horizon);
  sky_.Set("u_ground", list.sky.ground);
  sky_.Set("u_cloudCover", std::clamp(list.sky.cloudCover, 0.0f, 1.0f));
  sky_.Set("u_cloudColor", list.sky.clouds);
  sky_.Set("u_time", list.sky.time);
  // At the far depth (the cleared value): it shows only where nothing opaque was drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
}

void GlRenderer::SetMeshFrameUniforms(const DrawList& list) {
  const Lighting& l = list.lighting;
  // Worked out once for both mesh programs.
  const Mat4 viewProjection = list.view.projection * list.view.view;
  const Vec3 toLight = -glm::normalize(l.direction);
  const Vec3 lightColor = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
  const Vec3 fog(l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
  for (Program* p : {&meshCutout_, &mesh_}) {
    p->Use();
    p->Set("u_viewProjection", viewProjection);
    p->Set("u_cameraPosition", list.view.position);
    p->Set("u_toLight", toLight);
    p->Set("u_lightColor", lightColor);
    p->Set("u_ambientSky", l.ambientSky);
    p->Set("u_ambientGround", l.ambientGround);
    p->Set("u_fog", fog);
    p->Set("u_fogColor", l.fogColor);
    p->Set("u_lightViewProjection", lightViewProjection_);
    p->Set("u_shadowTexel", shadowsDrawn_ ? 1.0f / static_cast<float>(shadowTextureSize_) : 0.0f);
    glUniform2f(p->Location("u_shadowBias"), shadowBias_.x, shadowBias_.y);
  }
}

std::uint32_t GlRenderer::AppendInstances(const MeshItem* const* items, std::size_t count) {
  const auto first = static_cast<std::uint32_t>(instanceData_.size() / kInstanceFloats);
  instanceData_.resize(instanceData_.size() + count * kInstanceFloats);
  float* out = instanceData_.data() + static_cast<std::size_t>(first) * kInstanceFloats;
  for (std::size_t i = 0; i < count; ++i, out += kInstanceFloats) {
    const MeshItem& item = *items[i];
    std::copy_n(&item.model[0][0], 16, out);
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(item.model));
    std::copy_n(&n[0][0], 9, out + 16);
    const Color& col = item.surface.color;
    const Color& em = item.surface.emission;
    out[25] = col.r, out[26] = col.g, out[27] = col.b, out[28] = col.a;
    out[29] = em.r, out[30] = em.g, out[31] = em.b, out[32] = em.a;
    out[33] = item.surface.textureScale.x, out[34] = item.surface.textureScale.y;
  }
  return first;
}

void GlRenderer::Prepare(const DrawList& list, int width, int height) {
  commands_.clear();
  instanceData_.clear();
  stripData_.clear();
  matrices_.clear();
  const Mat4& view = list.view.view;
  const Mat4 viewProjection = list.view.projection * view;
  matrices_.push_back(viewProjection);

  auto addRun = [&](const MeshItem* const* first, std::size_t count) {
    const MeshItem& m = **first;
    const SubMesh sub = m.mesh->GetSubMesh(m.subMesh);
    if (sub.indexCount == 0) return;
    Command c;
    c.item = &m;
    c.firstInstance = AppendInstances(first, count);
    c.count = static_cast<std::uint32_t>(count);
    c.state = m.surface.state;
    commands_.push_back(c);
  };
  auto addStrip = [&](const StripBatch& b, std::uint32_t matrix) {
    if (b.vertices.empty()) return;
    Command c;
    c.strip = &b;
    c.firstVertex = static_cast<std::uint32_t>(stripData_.size());
    c.count = static_cast<std::uint32_t>(b.vertices.size());
    c.matrix = matrix;
    c.state = b.state;
    stripData_.insert(stripData_.end(), b.vertices.begin(), b.vertices.end());
    commands_.push_back(c);
  };

  // Opaque meshes, grouped into instanced runs.
  opaque_.clear();
  late_.clear();
  for (const MeshItem& m : list.meshes) {
    if (!m.mesh || m.mesh->indices.empty()) continue;
    if (m.surface.state.transparent())
      late_.push_back({m.surface.state.renderQueue, (view * Vec4(MeshCentre(m), 1.0f)).z, &m, nullptr,
                       static_cast<std::uint32_t>(late_.size())});
    else
      opaque_.push_back(&m);
  }
  // std::stable_sort takes a heap buffer, but over many mesh items it beats std::sort with a
  // tie-break by far; the sorts of the few transparent items and layers below break ties by
  // the list's order themselves and allocate nothing.
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const MeshItem* a, const MeshItem* b) { return BatchKey(*a) < BatchKey(*b); });
  for (std::size_t i = 0; i < opaque_.size();) {
    std::size_t j = i + 1;
    const auto key = BatchKey(*opaque_[i]);
    while (j < opaque_.size() && BatchKey(*opaque_[j]) == key) ++j;
    addRun(&opaque_[i], j - i);
    i = j;
  }
  for (const StripBatch& s : list.strips) {
    if (s.state.transparent())
      late_.push_back({s.state.renderQueue, (view * Vec4(s.sortCentre, 1.0f)).z, nullptr, &s,
                       static_cast<std::uint32_t>(late_.size())});
    else
      addStrip(s, 0);
  }

  // Transparent: lower queues first, farther first within a queue.
  std::sort(late_.begin(), late_.end(), [](const Late& a, const Late& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
  firstLateCommand_ = commands_.size();
  for (const Late& l : late_) {
    if (l.mesh)
      addRun(&l.mesh, 1);
    else
      addStrip(*l.strip, 0);
  }

  // Interface: overlay layers in pixels (origin bottom left), world layers through the camera.
  layers_.clear();
  for (const UiLayer& layer : list.ui) layers_.push_back(&layer);
  std::sort(layers_.begin(), layers_.end(), [](const UiLayer* a, const UiLayer* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a < b;
  });
  // A scaled frame draws the world's layers with its scene, against its depth, and the screen's
  // over the stretched scene; at the scale 1 every layer keeps its place in the sort order.
  if (scaled())
    std::stable_partition(layers_.begin(), layers_.end(), [](const UiLayer* l) { return l->worldSpace; });
  const Mat4 pixels =
      glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  firstInterfaceCommand_ = commands_.size();
  for (const UiLayer* layer : layers_) {
    matrices_.push_back(layer->worldSpace ? viewProjection * layer->model : pixels * layer->model);
    const auto matrix = static_cast<std::uint32_t>(matrices_.size() - 1);
    for (const StripBatch& b : layer->batches) addStrip(b, matrix);
    if (scaled() && layer->worldSpace) firstInterfaceCommand_ = commands_.size();
  }
  PrepareShadows(list);
}

void GlRenderer::SetBones(Program& program, const MeshItem& item, const DrawList& list) {
  // Bones only for a mesh that carries weights: a rigid mesh drawn by a skinned renderer has no
  // bone attributes to read.
  int bones = 0;
  if (item.boneCount > 0 && item.mesh->skinned() && item.firstBone + item.boneCount <= list.bones.size()) {
    bones = static_cast<int>(std::min<std::uint32_t>(item.boneCount, kMaxBones));
    glUniformMatrix4fv(program.Location("u_bones"), bones, GL_FALSE, &list.bones[item.firstBone][0][0]);
  }
  // Set on every draw, even unchanged: Mesa's software driver was seen drawing the previous
  // frame's bones when only the u_bones array had been updated.
  program.Set("u_boneCount", bones);
}

void GlRenderer::SetInstanceAttributes(std::uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  const std::uintptr_t base = static_cast<std::uintptr_t>(first) * kInstanceStride;
  for (GLuint k = 0; k < 4; ++k)
    glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + k * 16));
  for (GLuint k = 0; k < 3; ++k)
    glVertexAttribPointer(7 + k, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + 64 + k * 12));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 100));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 116));
  glVertexAttribPointer(14, 2, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 132));
}

void GlRenderer::Execute(const DrawList& list) {
  // One upload of each stream for the whole frame (the instances' went up in Render).
  glBindBuffer(GL_ARRAY_BUFFER, stripBuffer_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stripData_.size() * sizeof(StripVertex)),
               stripData_.data(), GL_STREAM_DRAW);

  SetMeshFrameUniforms(list);
  const Program* current = &mesh_;
  std::uint32_t currentMatrix = ~0u;
  // A scaled frame's interface waits for the picture it is drawn over (Compose).
  const std::size_t end = scaled() ? firstInterfaceCommand_ : commands_.size();
  for (std::size_t i = 0; i <= end; ++i) {
    if (i == firstLateCommand_ && list.view.clearFlags == 1) {
      DrawSky(list);
      current = &sky_;
      currentMatrix = ~0u;
    }
    if (i == end) break;
    const Command& c = commands_[i];
    ApplyState(c.state);
    if (c.item) {
      const MeshItem& first = *c.item;
      Program& program = first.surface.alphaCutoff >= 0 ? meshCutout_ : mesh_;
      if (current != &program) program.Use(), current = &program;
      GpuMesh* gpu = Upload(first.mesh);
      const SubMesh sub = first.mesh->GetSubMesh(first.subMesh);
      glBindVertexArray(gpu->vao.id());
      SetInstanceAttributes(c.firstInstance);
      const Surface& s = first.surface;
      Bind(s.texture);
      glUniform2f(program.Location("u_textureOffset"), s.textureOffset.x, s.textureOffset.y);
      program.Set("u_lit", s.lit ? 1.0f : 0.0f);
      program.Set("u_alphaCutoff", s.alphaCutoff);
      SetBones(program, first, list);
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * sizeof(std::uint32_t)),
          static_cast<GLsizei>(c.count));
      stats_.instances += static_cast<int>(c.count);
      stats_.triangles += static_cast<int>(sub.indexCount / 3 * c.count);
    } else {
      if (current != &strip_) strip_.Use(), current = &strip_, currentMatrix = ~0u;
      DrawStrip(c, currentMatrix);
      stats_.stripVertices += static_cast<int>(c.count);
      stats_.triangles += static_cast<int>(c.count / 3);
    }
    ++stats_.drawCalls;
  }
  // Counted with the frame, which they belong to, however often Compose draws them.
  for (std::size_t i = end; i < commands_.size(); ++i) {
    stats_.stripVertices += static_cast<int>(commands_[i].count);
    stats_.triangles += static_cast<int>(commands_[i].count / 3);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
}

void GlRenderer::DrawStrip(const Command& c, std::uint32_t& currentMatrix) {
  if (c.matrix != currentMatrix) strip_.Set("u_matrix", matrices_[c.matrix]), currentMatrix = c.matrix;
  Bind(c.strip->texture);
  glBindVertexArray(stripVao_.id());
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.count));
}

void GlRenderer::Compose(GLuint framebuffer, int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, PictureFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  strip_.Use();
  std::uint32_t currentMatrix = ~0u;
  for (std::size_t i = firstInterfaceCommand_; i < commands_.size(); ++i) {
    ApplyState(commands_[i].state);
    DrawStrip(commands_[i], currentMatrix);
  }
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Render(const DrawList& list, int width, int height) {
  stats_ = {};
  width = std::max(width, 1);
  height = std::max(height, 1);
  Prepare(list, width, height);
  EnsureTargets(width, height);
  // The instance stream goes up before the shadow map, which reads it too.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
               instanceData_.data(), GL_STREAM_DRAW);
  shadowsDrawn_ = DrawShadowMap(list);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_.id());
  glViewport(0, 0, sceneWidth_, sceneHeight_);
  glDepthMask(GL_TRUE);
  switch (list.view.clearFlags) {
    case 1: {
      // The sky is drawn after the opaque geometry, only where it left the far depth: each
      // pixel is shaded once. The clear to the horizon costs nothing on a tiled GPU and keeps an
      // opaque item that blends from reading what the last frame left.
      Invalidate(GL_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT});
      const Color& h = list.sky.horizon;
      glClearColor(h.r, h.g, h.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case 2: {
      Invalidate(GL_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT});
      const Color& b = list.view.background;
      glClearColor(b.r, b.g, b.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case 3:
      Invalidate(GL_FRAMEBUFFER, {GL_DEPTH_STENCIL_ATTACHMENT});
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    default:
      break;
  }
  glDepthFunc(GL_LEQUAL);
  Execute(list);
  // Depth serves this frame only.
  Invalidate(GL_FRAMEBUFFER, {GL_DEPTH_STENCIL_ATTACHMENT});
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR && !reportedError_) {
    LogLine("Renderer: OpenGL reported error 0x", std::hex, error, " while drawing a frame");
    reportedError_ = true;  // once: a persistent error would flood the log every frame
  }
  frameDrawn_ = error == GL_NO_ERROR && targetsComplete_;
  resolved_ = false;
  presented_ = false;
  if (++frames_ % 600 == 0) CollectGarbage();
}

bool GlRenderer::Resolve() {
  // Done when the picture is needed rather than at the end of Render, so that Render only
  // submits (a software rasteriser finishes the frame inside the resolve). A single-sampled
  // target is read as it is.
  if (!msaaFbo_) return false;
  if (samples_ <= 1) return true;
  if (resolved_) return true;
  if (!EnsureResolveTarget()) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_.id());
  glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  resolved_ = true;
  return true;
}

GLuint GlRenderer::PictureFramebuffer() const {
  return samples_ > 1 ? resolveFbo_.id() : msaaFbo_.id();
}

void GlRenderer::Present(int width, int height) {
  if (!msaaFbo_ || presented_) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  Invalidate(GL_DRAW_FRAMEBUFFER, {GL_COLOR});
  if (scaled()) {
    if (Resolve()) {
      // The resolved copy is all that a read-back of this frame needs.
      if (samples_ > 1) {
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_.id());
        Invalidate(GL_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0});
      }
      Compose(0, width, height);
    }
    presented_ = true;
    return;
  }
  const bool sameSize = width == width_ && height == height_;
  bool done = false;
  if (sameSize && presentDirect_) {
    // The multisampled target resolves straight into the window's back buffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_.id());
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    done = glGetError() == GL_NO_ERROR;
    if (!done) {
      // Some ES drivers resolve only into the same colour format as the target's.
      presentDirect_ = false;
      LogLine("Renderer: the window takes no resolve from the frame's target; presenting through a copy");
    }
  }
  if (!done && Resolve()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, PictureFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
  }
  // The samples stay until the next frame starts (it invalidates them then): a screenshot may
  // still read this one, and a resolving blit has already had them stored anyway.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  presented_ = true;
}

PixelImage GlRenderer::ReadPixels() {
  PixelImage image;
  // A frame that failed to draw has no picture: what its targets hold is stale or undefined.
  if (!frameDrawn_ || !Resolve()) return image;
  GLuint picture = PictureFramebuffer();
  if (scaled()) {
    if (!EnsureComposedTarget()) return image;
    Compose(composedFbo_.id(), width_, height_);
    picture = composedFbo_.id();
  }
  image.width = width_;
  image.height = height_;
  image.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) return {};
  return image;
}

}  // namespace platform::gl
