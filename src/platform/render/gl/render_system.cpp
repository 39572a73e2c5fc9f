#include "platform/render/gl/render_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/content/resource_store.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/lighting_components.h"
#include "platform/render/gl/surface.h"
#include "platform/render/line_renderers.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/world_text.h"
#include "platform/view/camera.h"

namespace platform {
namespace {
// Blob shadows sit this far above the ground so that they never fight it for depth.
constexpr float kShadowLift = 0.02f;

std::shared_ptr<const Texture> MakeShadowTexture() {
  // A soft round spot: opaque black in the middle, fading to nothing at the rim.
  return Texture::RadialSpot(
      64,
      [](float a) {
        return Color{0, 0, 0, a * a * (3 - 2 * a)};
      },
      "BlobShadow");
}

// The component types the renderer reads. Exact types, compared by their registry entries: a
// cast per component per frame costs more than the drawing it leads to in a scene of many plain
// objects.
struct DrawnTypes {
  // Register returns the type's registry entry, so these pointers are usable even if nothing else
  // has registered the type before.
  const ComponentType* mesh = &ComponentRegistry::Register<MeshRenderer>();
  const ComponentType* skinned = &ComponentRegistry::Register<SkinnedMeshRenderer>();
  const ComponentType* sprite = &ComponentRegistry::Register<SpriteRenderer>();
  const ComponentType* line = &ComponentRegistry::Register<LineRenderer>();
  const ComponentType* trail = &ComponentRegistry::Register<TrailRenderer>();
  const ComponentType* particles = &ComponentRegistry::Register<ParticleSystem>();
  const ComponentType* text = &ComponentRegistry::Register<WorldText>();
  const ComponentType* light = &ComponentRegistry::Register<Light>();
  const ComponentType* environment = &ComponentRegistry::Register<RenderEnvironment>();
};

const DrawnTypes& Drawn() {
  // Built at the first call, once; later calls only return it.
  static const DrawnTypes types;
  return types;
}

gl::RenderState StripState(const gl::Surface& s) {
  gl::RenderState st = s.state;
  // Strips are flat, and culling would hide them from behind or when a negative scale reverses
  // their winding.
  st.cullBack = false;
  return st;
}
}  // namespace

gl::Surface SurfaceOf(const Material* m) {
  if (m) return gl::SurfaceFromMaterial(*m);
  return gl::Surface{};
}

gl::View ViewOf(const Camera& camera, Vec2 size) {
  gl::View v;
  v.view = camera.worldToCameraMatrix();
  // The height counts as at least 1, so a target of no height does not divide by zero.
  v.projection = camera.ProjectionMatrix(size.x / std::max(size.y, 1.0f));
  v.position = camera.transform().position();
  v.clearFlags = static_cast<int>(camera.clearFlags);
  v.background = camera.backgroundColor;
  return v;
}

RenderSystem::RenderSystem(Scene& scene) : SceneSystem(scene) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::Attach(gl::GlRenderer* renderer, std::function<Vec2()> targetSize) {
  // The atlas's pixels may be gone (see Render): another renderer gets it made again.
  if (renderer != renderer_) interfaceAtlas_.Forget();
  renderer_ = renderer;
  targetSize_ = std::move(targetSize);
}

void RenderSystem::Render() {
  if (!renderer_) return;
  // Once uploaded, the atlas lives on the GPU alone: it is made again from its pictures, never
  // read back, and its CPU copy would double the interface's memory.
  if (const auto& atlas = interfaceAtlas_.texture();
      atlas && atlas->hasPixels() && renderer_->HasUploaded(*atlas))
    atlas->ReleasePixels();
  const Vec2 size = targetSize_ ? targetSize_() : Input::screenSize();
  BuildDrawList(list_, Camera::main(), size);
  renderer_->Render(list_, static_cast<int>(size.x), static_cast<int>(size.y));
}

void RenderSystem::BuildDrawList(gl::DrawList& out, const Camera* camera, Vec2 size) {
  out.Clear();
  culled_ = 0;
  Gather();
  out.lighting = settings.lighting;
  out.sky = settings.sky;
  ApplyLightingComponents(out);
  // Real time: the clouds drift on while the game is paused, as the wind would.
  out.sky.time = static_cast<float>(std::fmod(Time::unscaledTime(), 100000.0));
  shadowMap_ = renderer_ && renderer_->shadowMapSize() > 0;
  if (!camera) {
    frustum_ = gl::Frustum();
    out.view = gl::View{};
    out.view.clearFlags = 2;
    out.view.background = Color::Black();
  } else {
    out.view = ViewOf(*camera, size);
    frustum_ = gl::Frustum(out.view.projection * out.view.view);
    viewHeight_ = size.y;
    gl::StripBatch shadows;
    shadows.state = {gl::Blend::SrcAlpha, gl::Blend::OneMinusSrcAlpha, false, true, false, 2450};
    // One walk over the scene's renderers, in scene order; Gather kept only the exact types below.
    const DrawnTypes& types = Drawn();
    const std::vector<Renderer*>& renderers = contents_.renderers;
    const auto mask = static_cast<std::uint32_t>(camera->cullingMask);
    std::size_t run = 0;  // the next run of plain meshes in contents_.runs
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      Renderer* r = renderers[i];
      const ComponentType* t = r->type();
      if (run < contents_.runs.size() && contents_.runs[run].first == i) {
        const std::size_t runEnd = contents_.runs[run].last;
        if (RunOutOfView(run++, i, runEnd)) {
          // What each body's own test would have found, counted as it would have been.
          const StaticRun& s = runs_[run - 1];
          if ((s.layers & mask) == s.layers) {
            culled_ += s.withMesh;
          } else {
            for (std::size_t k = i; k < runEnd; ++k) {
              const auto* m = static_cast<const MeshRenderer*>(renderers[k]);
              if (m->mesh && camera->DrawsLayer(m->sceneObject().layer())) ++culled_;
            }
          }
          i = runEnd - 1;
          continue;
        }
      }
      if (!camera->DrawsLayer(r->sceneObject().layer())) continue;
      if (t == types.mesh) {
        auto* m = static_cast<MeshRenderer*>(r);
        if (m->mesh) AddMesh(out, shadows, *m, m->mesh.Shared(), m->transform().localToWorld());
      } else if (t == types.skinned) {
        auto* k = static_cast<SkinnedMeshRenderer*>(r);
        if (k->mesh) AddSkinnedMesh(out, shadows, *k);
      } else if (t == types.sprite) {
        AddSprite(out, *static_cast<SpriteRenderer*>(r));
      } else if (t == types.line) {
        AddLine(out, *static_cast<LineRenderer*>(r), camera->transform().position());
      } else if (t == types.trail) {
        AddTrail(out, *static_cast<TrailRenderer*>(r), camera->transform().position());
      }
    }
    if (!shadows.vertices.empty()) {
      if (!shadowTexture_) shadowTexture_ = MakeShadowTexture();
      shadows.texture = shadowTexture_;
      out.strips.push_back(std::move(shadows));
    }
    CollectParticles(out, *camera);
    CollectWorldTexts(out, *camera);
  }
  CollectInterface(out, size);
  interfaceAtlas_.Pack(out.ui);
}

bool RenderSystem::RunOutOfView(std::size_t index, std::size_t first, std::size_t last) {
  if (runs_.size() <= index) runs_.resize(index + 1);
  StaticRun& run = runs_[index];
  const std::size_t n = last - first;
  bool same = run.members.size() == n;
  // The members themselves, and their layers, change only when the contents were gathered again.
  if (same && run.gathered != gathered_) {
    run.layers = 0;
    run.withMesh = 0;
    for (std::size_t k = 0; same && k < n; ++k) {
      const auto* m = static_cast<const MeshRenderer*>(contents_.renderers[first + k]);
      same = run.members[k].renderer == m;
      // A renderer made where a destroyed one was has a transform of its own, whose version
      // tells it apart from the one kept.
      run.members[k].transform = &m->transform();
      if (m->mesh) run.layers |= 1u << m->sceneObject().layer(), ++run.withMesh;
    }
    run.gathered = gathered_;
  }
  for (std::size_t k = 0; same && k < n; ++k) {
    const StaticRun::Member& m = run.members[k];
    same = m.version == m.transform->worldVersion() && m.mesh == m.renderer->mesh.Get() &&
           (!m.renderer->castShadow || run.shadows);
  }
  if (!same) {
    run.members.clear();
    run.shadows = false;
    run.layers = 0;
    run.withMesh = 0;
    run.gathered = gathered_;
    Vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t k = 0; k < n; ++k) {
      const auto* m = static_cast<const MeshRenderer*>(contents_.renderers[first + k]);
      const Mesh* mesh = m->mesh.Get();
      run.members.push_back({m, &m->transform(), m->transform().worldVersion(), mesh});
      run.shadows = run.shadows || m->castShadow;
      if (!mesh) continue;
      run.layers |= 1u << m->sceneObject().layer();
      ++run.withMesh;
      Vec3 centre, half;
      gl::Frustum::PlacedBox(mesh->boundsMin, mesh->boundsMax, m->transform().localToWorld(), centre, half);
      lo = glm::min(lo, centre - half);
      hi = glm::max(hi, centre + half);
    }
    run.centre = (lo + hi) * 0.5f;
    run.half = lo.x <= hi.x ? (hi - lo) * 0.5f : Vec3(-1);
  }
  // A blob may show on the ground in view while its body is out of it; the shadow map draws only
  // what is in view anyway.
  if ((run.shadows && !shadowMap_) || run.half.x < 0) return false;
  return !frustum_.MayShow(run.centre, run.half);
}

void RenderSystem::Gather() {
  // Nothing drawn was added, removed, enabled or disabled since the last frame: most frames.
  if (gathered_ && *gathered_ == scene().drawnVersion()) return;
  gathered_ = scene().drawnVersion();
  contents_.renderers.clear();
  contents_.particleSystems.clear();
  contents_.worldTexts.clear();
  contents_.light = nullptr;
  contents_.environment = nullptr;
  contents_.runs.clear();
  const DrawnTypes& types = Drawn();
  // The scene's own list of drawn components, in scene order: a course of thousands of plain
  // objects is not walked for its few hundred renderers.
  for (Component* c : scene().drawnComponents()) {
    const ComponentType* t = c->type();
    if (!c->isActiveAndEnabled()) continue;
    if (t == types.mesh || t == types.skinned || t == types.sprite || t == types.line || t == types.trail)
      contents_.renderers.push_back(static_cast<Renderer*>(c));
    else if (t == types.particles)
      contents_.particleSystems.push_back(static_cast<ParticleSystem*>(c));
    else if (t == types.text)
      contents_.worldTexts.push_back(static_cast<WorldText*>(c));
    else if (t == types.light && !contents_.light)
      contents_.light = static_cast<const Light*>(c);
    else if (t == types.environment && !contents_.environment)
      contents_.environment = static_cast<const RenderEnvironment*>(c);
  }
  // Consecutive plain meshes, kStaticRunLength at most to a run.
  const std::vector<Renderer*>& r = contents_.renderers;
  for (std::size_t i = 0; i < r.size();) {
    if (r[i]->type() != types.mesh) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < r.size() && end - i < kStaticRunLength && r[end]->type() == types.mesh) ++end;
    contents_.runs.push_back({i, end});
    i = end;
  }
}

void RenderSystem::ApplyLightingComponents(gl::DrawList& out) const {
  if (const Light* light = contents_.light) {
    out.lighting.direction = light->transform().forward();
    out.lighting.color = light->color;
    out.lighting.intensity = light->intensity;
  }
  if (const RenderEnvironment* e = contents_.environment) {
    gl::Lighting& l = out.lighting;
    l.ambientSky = e->ambientSky;
    l.ambientGround = e->ambientGround;
    l.fog = e->fog;
    l.fogColor = e->fogColor;
    l.fogStart = e->fogStart;
    l.fogEnd = e->fogEnd;
    out.sky.top = e->skyTop;
    out.sky.horizon = e->skyHorizon;
    out.sky.ground = e->skyGround;
    out.sky.cloudCover = e->cloudCover;
    out.sky.clouds = e->cloudColor;
  }
}

const gl::Surface& RenderSystem::SurfaceFor(const Renderer& r, std::size_t slot) {
  static const gl::Surface kDefault{};
  const auto& slots = r.sharedMaterials();
  if (slots.empty()) return kDefault;
  const AssetRef<Material>& ref = slots[std::min(slot, slots.size() - 1)];
  const Material* m = ref.Get();
  if (!m) return kDefault;
  // Reading a material's properties costs a few map look-ups; most materials are shared by many
  // bodies and unchanged for many frames.
  if (surfaces_.size() >= prunedSurfacesAt_) {
    // Materials of their own (a tiled floor's, a fading body's) come and go with every level:
    // the surfaces of those that are gone are let go once the cache has doubled.
    std::erase_if(surfaces_, [](const auto& e) { return e.second.material.expired(); });
    prunedSurfacesAt_ = std::max<std::size_t>(kFirstSurfacePrune, surfaces_.size() * 2);
  }
  CachedSurface& c = surfaces_[m];
  if (c.material.expired() || c.version != m->version()) {
    c.material = ref.Shared();
    c.version = m->version();
    c.surface = gl::SurfaceFromMaterial(*m);
  }
  return c.surface;
}

float RenderSystem::PixelRadius(const Mesh& mesh, const Mat4& model, const gl::DrawList& out) const {
  // The bounds' largest half extent, at the largest of the placement's scales: a sphere's radius.
  const Vec3 half = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
  const float scale =
      std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = std::max({half.x, half.y, half.z}) * scale;
  const Mat4& p = out.view.projection;
  // p[1][1] is the cotangent of half the vertical view angle (a perspective camera) or one over
  // half the view's height (an orthographic one, whose p[3][3] is 1).
  float perUnit = p[1][1] * viewHeight_ * 0.5f;
  if (p[3][3] == 0) {
    const Vec3 centre = Vec3(out.view.view * model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1));
    const float depth = centre.z - radius;  // the nearest the mesh comes
    if (depth <= 1e-3f) return 1e30f;
    perUnit /= depth;
  }
  return radius * perUnit;
}

void RenderSystem::AddMesh(gl::DrawList& out, gl::StripBatch& shadows, const Renderer& r,
                           const std::shared_ptr<Mesh>& mesh, const Mat4& model, bool cull) {
  if (!cull || frustum_.MayShow(mesh->boundsMin, mesh->boundsMax, model)) {
    const bool low =
        mesh->lowDetail && !mesh->skinned() && PixelRadius(*mesh, model, out) <= mesh->lowDetailPixels;
    const std::shared_ptr<const Mesh> drawn = low ? mesh->lowDetail : mesh;
    for (std::size_t i = 0; i < mesh->subMeshCount(); ++i) {
      out.meshes.push_back({drawn, static_cast<std::uint32_t>(i), model, SurfaceFor(r, i)});
      out.meshes.back().castShadow = r.castShadow;
    }
  } else {
    ++culled_;
  }
  // With the sun's shadow map the body shadows itself and the ground; the blob is the fallback.
  if (r.castShadow && !shadowMap_) AddShadow(shadows, *mesh, model);
}

void RenderSystem::AddSkinnedMesh(gl::DrawList& out, gl::StripBatch& shadows, const SkinnedMeshRenderer& r) {
  const std::shared_ptr<Mesh> mesh = r.mesh.Shared();
  const std::size_t firstItem = out.meshes.size();
  // Bones may carry a body beyond its mesh's bounds at rest: bodies are never left out.
  AddMesh(out, shadows, r, mesh, r.ModelMatrix(), false);
  if (!mesh->skinned()) return;
  if (r.bones.size() > SkinnedMeshRenderer::kMaxGpuBones || mesh->boneCount() > r.bones.size()) {
    // Drawn at rest: the shader holds no more bones, or the mesh names bones the renderer lacks.
    if (reportedSkins_.insert(&r).second)
      LogLine("Renderer: the skinned body '", r.sceneObject().name, "' has ", r.bones.size(),
              " bones for a mesh of ", mesh->boneCount(), " (at most ", SkinnedMeshRenderer::kMaxGpuBones,
              "); it is drawn at rest");
    return;
  }
  const auto firstBone = static_cast<std::uint32_t>(out.bones.size());
  r.ComputeSkin(skin_);
  out.bones.insert(out.bones.end(), skin_.begin(), skin_.end());
  for (std::size_t i = firstItem; i < out.meshes.size(); ++i) {
    out.meshes[i].firstBone = firstBone;
    out.meshes[i].boneCount = static_cast<std::uint32_t>(skin_.size());
  }
}

void RenderSystem::AddShadow(gl::StripBatch& batch, const Mesh& mesh, const Mat4& model) {
  // The body's world bounds from its eight corners.
  Vec3 lo(1e30f), hi(-1e30f);
  for (int c = 0; c < 8; ++c) {
    const Vec3 local{c & 1 ? mesh.boundsMax.x : mesh.boundsMin.x, c & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                     c & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
    const Vec3 w = Vec3(model * Vec4(local, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  const Vec3 centre = (lo + hi) * 0.5f;
  // Where the shadow can fall: at most the fade height below the body, a little wider than it
  // (see the radius below). Out of view, the ground is not even probed.
  const float reach = std::max(hi.x - lo.x, hi.z - lo.z) * 0.6f * 1.3f;
  const Vec3 spanLo{centre.x - reach, lo.y - settings.shadowFadeHeight - kShadowLift, centre.z - reach};
  const Vec3 spanHi{centre.x + reach, lo.y + kShadowLift, centre.z + reach};
  if (!frustum_.MayShow((spanLo + spanHi) * 0.5f, (spanHi - spanLo) * 0.5f)) return;
  const std::optional<float> ground = GroundBelow(centre);
  if (!ground || lo.y < *ground - 0.5f) return;  // no ground, or the body is below it
  const float height = std::max(lo.y - *ground, 0.0f);
  const float fade = 1.0f - std::clamp(height / std::max(settings.shadowFadeHeight, 1e-3f), 0.0f, 1.0f);
  if (fade <= 0) return;
  // Wider and fainter the higher the body is.
  const float radius = std::max(hi.x - lo.x, hi.z - lo.z) * 0.6f * (1.0f + 0.3f * (1 - fade));
  const float y = *ground + kShadowLift;
  const Color tint{1, 1, 1, settings.shadowOpacity * fade};
  gl::AppendQuad(batch, {centre.x - radius, y, centre.z - radius}, {centre.x + radius, y, centre.z - radius},
                 {centre.x + radius, y, centre.z + radius}, {centre.x - radius, y, centre.z + radius},
                 {0, 0, 1, 1}, tint);
}

std::optional<float> RenderSystem::GroundBelow(const Vec3& point) {
  // A probe's answer is final: if it finds no ground there is no shadow, and the fixed height is
  // not tried instead.
  if (groundProbe) return groundProbe(point);
  return settings.groundHeight;
}

void RenderSystem::AddSprite(gl::DrawList& out, const SpriteRenderer& r) {
  if (!r.sprite) return;
  const Sprite& sprite = *r.sprite.Get();
  const gl::Surface& surface = SurfaceFor(r, 0);
  gl::StripBatch batch;
  batch.state = StripState(surface);
  // The picture comes from the sprite; the material gives only the render state and a tint.
  batch.texture = sprite.texture.Shared();
  const Vec2 size = sprite.WorldSize();
  // The pivot is a fraction of the size and lands on the object's origin. A sprite of 2 by 1 with
  // pivot (0.5, 0) spans -1 to 1 across and 0 to 1 up.
  const Vec2 lo = -sprite.pivot * size, hi = lo + size;
  Vec4 uv = sprite.UvRect();
  // Flipping swaps texture edges and leaves the corners alone, so the sprite mirrors within its
  // own rectangle and does not swing around its pivot.
  if (r.flipX) std::swap(uv.x, uv.z);
  if (r.flipY) std::swap(uv.y, uv.w);
  const Transform& t = r.transform();
  gl::AppendQuad(batch, t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({hi.x, lo.y, 0}),
                 t.TransformPoint({hi.x, hi.y, 0}), t.TransformPoint({lo.x, hi.y, 0}), uv,
                 r.color * surface.color);
  batch.sortCentre = t.position();
  out.strips.push_back(std::move(batch));
}

void RenderSystem::AddRibbon(gl::DrawList& out, const Renderer& r, std::vector<gl::RibbonPoint>& points,
                             const Vec3& viewer) {
  // A single point has no direction to stretch a ribbon along; this also keeps the division by the
  // count below valid.
  if (points.size() < 2) return;
  const gl::Surface& surface = SurfaceFor(r, 0);
  gl::StripBatch batch;
  batch.state = StripState(surface);
  batch.texture = surface.texture;
  Vec3 centre(0);
  // The caller's points are tinted in place, which has to happen before AppendRibbon reads their
  // colours. The same pass sums the positions, whose mean becomes the sorting point.
  for (gl::RibbonPoint& p : points) {
    p.color = p.color * surface.color;
    centre += p.position;
  }
  gl::AppendRibbon(batch, points, viewer);
  batch.sortCentre = centre / static_cast<float>(points.size());
  out.strips.push_back(std::move(batch));
}

void RenderSystem::AddLine(gl::DrawList& out, const LineRenderer& r, const Vec3& viewer) {
  std::vector<Vec3> world = r.WorldPositions();
  // A loop is closed by repeating the first point. With two points this would only run back over
  // the same segment, so it needs at least three.
  if (r.loop && world.size() > 2) world.push_back(world.front());
  std::vector<gl::RibbonPoint> points;
  for (std::size_t i = 0; i < world.size(); ++i) {
    // t goes by index, not by distance along the line: five points get 0, 0.25, 0.5, 0.75 and 1
    // however far apart they are. In a loop the repeated first point has t = 1, so it takes the
    // end width and colour.
    const float t = world.size() > 1 ? static_cast<float>(i) / static_cast<float>(world.size() - 1) : 0.0f;
    points.push_back(
        {world[i], r.startWidth + (r.endWidth - r.startWidth) * t, Color::Lerp(r.startColor, r.endColor, t)});
  }
  AddRibbon(out, r, points, viewer);
}

void RenderSystem::AddTrail(gl::DrawList& out, const TrailRenderer& r, const Vec3& viewer) {
  const auto& trail = r.points();
  std::vector<gl::RibbonPoint> points;
  // t runs from the newest point (0, at the object) to the oldest (1, the tail).
  const std::size_t n = trail.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The trail is stored oldest first, so the index is reversed: of five points, the first gets t
    // = 1 and the last gets 0. A lone point gets 0, which avoids dividing by zero.
    const float t = n > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    points.push_back(
        {trail[i].position, r.startWidth + (r.endWidth - r.startWidth) * t, r.colorGradient.Evaluate(t)});
  }
  AddRibbon(out, r, points, viewer);
}

const std::vector<char32_t>& RenderSystem::ContentGlyphs() {
  // Collected at the first request and then kept, so the text sources must be set before any font
  // is asked for.
  if (!contentGlyphs_) contentGlyphs_ = gl::ContentCodePoints(Resources::contentRoot(), settings.textSources);
  return *contentGlyphs_;
}

const gl::Font* RenderSystem::FontNamed(const std::string& name) {
  if (auto it = fonts_.find(name); it != fonts_.end()) return it->second.get();
  // Every atlas bakes the letters the content's texts use, whichever language is shown.
  const std::vector<char32_t>& glyphs = ContentGlyphs();
  std::shared_ptr<gl::Font> font;
  // The default font is tried in order: the path from the settings, the font shipped with the
  // content, then the built-in default path. Each step runs only if the one before gave nothing.
  if (name.empty()) {
    if (!settings.fontPath.empty()) font = gl::Font::Load(settings.fontPath, glyphs);
    if (!font) {
      const std::filesystem::path shipped = Resources::Store().ResourceFile(gl::Font::kContentFont, ".ttf");
      font = gl::Font::Load(shipped.string(), glyphs);
    }
    if (!font) font = gl::Font::Load(gl::Font::kDefaultPath, glyphs);
  } else {
    // Without a font directory the name itself is taken as the file path.
    const std::string path =
        settings.fontDirectory.empty() ? name : settings.fontDirectory + "/" + name + ".ttf";
    // With an error code, exists reports a file system error as false and does not throw.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
      font = gl::Font::Load(path, glyphs);
    else
      LogLine("Text font \"", name, "\": no file ", path, "; using the default font");
    if (!font) {
      FontNamed("");
      font = fonts_[""];
    }
  }
  // A null result is stored too, so a font that cannot be loaded is not tried again each frame.
  // Callers must therefore check for null.
  fonts_[name] = font;
  return font.get();
}

}  // namespace platform
