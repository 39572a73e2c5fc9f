#include "platform/render/gl/render_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/surface.h"
#include "platform/render/line_renderers.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/view/camera.h"

namespace platform {
namespace {
// Blob shadows sit this far above the ground so that they never fight it for depth.
constexpr float kShadowLift = 0.02f;

bool Visible(const Component& c, const Camera* camera) {
  if (!c.isActiveAndEnabled()) return false;
  const int layer = c.sceneObject().layer();
  return !camera || (static_cast<std::uint32_t>(camera->cullingMask) >> layer) & 1u;
}

const Material* Slot(const Renderer& r, std::size_t i) {
  const auto& slots = r.sharedMaterials();
  if (slots.empty()) return nullptr;
  return slots[std::min(i, slots.size() - 1)].Get();
}

std::shared_ptr<const Texture> MakeShadowTexture() {
  // A soft round spot: opaque black in the middle, fading to nothing at the rim.
  constexpr int n = 64;
  auto t = std::make_shared<Texture>(n, n, Color::Clear());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      t->SetPixel(x, y, {0, 0, 0, a * a * (3 - 2 * a)});
    }
  t->wrapMode = WrapMode::Clamp;
  t->name = "BlobShadow";
  return t;
}

gl::RenderState StripState(const gl::Surface& s) {
  gl::RenderState st = s.state;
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
  v.projection = camera.ProjectionMatrix(size.x / std::max(size.y, 1.0f));
  v.position = camera.transform().position();
  v.clearFlags = static_cast<int>(camera.clearFlags);
  v.background = camera.backgroundColor;
  return v;
}

RenderSystem::RenderSystem(Scene& scene) : SceneSystem(scene) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::Attach(gl::GlRenderer* renderer, std::function<Vec2()> targetSize) {
  renderer_ = renderer;
  targetSize_ = std::move(targetSize);
}

void RenderSystem::Render() {
  if (!renderer_) return;
  const Vec2 size = targetSize_ ? targetSize_() : Input::screenSize();
  BuildDrawList(list_, Camera::main(), size);
  renderer_->Render(list_, static_cast<int>(size.x), static_cast<int>(size.y));
}

void RenderSystem::BuildDrawList(gl::DrawList& out, const Camera* camera, Vec2 size) {
  out.Clear();
  out.lighting = settings.lighting;
  out.sky = settings.sky;
  if (!camera) {
    out.view = gl::View{};
    out.view.clearFlags = 2;
    out.view.background = Color::Black();
  } else {
    out.view = ViewOf(*camera, size);
    CollectMeshes(out, camera);
    CollectShadows(out, camera);
    CollectSprites(out, camera);
    CollectRibbons(out, camera);
    CollectWorldTexts(out, camera);
  }
  CollectInterface(out, size);
}

void RenderSystem::CollectMeshes(gl::DrawList& out, const Camera* camera) {
  for (MeshRenderer* r : scene().FindComponents<MeshRenderer>()) {
    if (!Visible(*r, camera) || !r->mesh) continue;
    const Mat4& model = r->transform().localToWorld();
    const std::shared_ptr<Mesh> mesh = r->mesh.Shared();
    for (std::size_t i = 0; i < mesh->subMeshCount(); ++i)
      out.meshes.push_back({mesh, static_cast<std::uint32_t>(i), model, SurfaceOf(Slot(*r, i))});
  }
  // Skinned bodies are drawn rigidly from their root bone (the models are built from parts that
  // move as wholes).
  for (SkinnedMeshRenderer* r : scene().FindComponents<SkinnedMeshRenderer>()) {
    if (!Visible(*r, camera) || !r->mesh) continue;
    const Transform* root = r->rootBone ? r->rootBone.Get() : &r->transform();
    const std::shared_ptr<Mesh> mesh = r->mesh.Shared();
    for (std::size_t i = 0; i < mesh->subMeshCount(); ++i)
      out.meshes.push_back({mesh, static_cast<std::uint32_t>(i), root->localToWorld(), SurfaceOf(Slot(*r, i))});
  }
}

void RenderSystem::CollectShadows(gl::DrawList& out, const Camera* camera) {
  gl::StripBatch batch;
  batch.state = {gl::Blend::SrcAlpha, gl::Blend::OneMinusSrcAlpha, false, true, false, 2450};
  auto add = [&](const Renderer& r, const Mesh& mesh, const Mat4& model) {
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
    const std::optional<float> ground = groundProbe ? groundProbe(centre) : std::optional<float>(settings.groundHeight);
    if (!ground || lo.y < *ground - 0.5f) return;  // no ground, or the body is below it
    const float height = std::max(lo.y - *ground, 0.0f);
    const float fade = 1.0f - std::clamp(height / std::max(settings.shadowFadeHeight, 1e-3f), 0.0f, 1.0f);
    if (fade <= 0) return;
    const float radius = std::max(hi.x - lo.x, hi.z - lo.z) * 0.6f * (1.0f + 0.3f * (1 - fade));
    const float y = *ground + kShadowLift;
    const Color tint{1, 1, 1, settings.shadowOpacity * fade};
    gl::AppendQuad(batch, {centre.x - radius, y, centre.z - radius}, {centre.x + radius, y, centre.z - radius},
                   {centre.x + radius, y, centre.z + radius}, {centre.x - radius, y, centre.z + radius}, {0, 0, 1, 1},
                   tint);
    (void)r;
  };
  for (MeshRenderer* r : scene().FindComponents<MeshRenderer>())
    if (r->castShadow && Visible(*r, camera) && r->mesh) add(*r, *r->mesh.Get(), r->transform().localToWorld());
  for (SkinnedMeshRenderer* r : scene().FindComponents<SkinnedMeshRenderer>())
    if (r->castShadow && Visible(*r, camera) && r->mesh)
      add(*r, *r->mesh.Get(), (r->rootBone ? r->rootBone.Get() : &r->transform())->localToWorld());
  if (batch.vertices.empty()) return;
  if (!shadowTexture_) shadowTexture_ = MakeShadowTexture();
  batch.texture = shadowTexture_;
  out.strips.push_back(std::move(batch));
}

void RenderSystem::CollectSprites(gl::DrawList& out, const Camera* camera) {
  for (SpriteRenderer* r : scene().FindComponents<SpriteRenderer>()) {
    if (!Visible(*r, camera) || !r->sprite) continue;
    const Sprite& sprite = *r->sprite.Get();
    const gl::Surface surface = SurfaceOf(Slot(*r, 0));
    gl::StripBatch batch;
    batch.state = StripState(surface);
    batch.texture = sprite.texture.Shared();
    const Vec2 size = sprite.WorldSize();
    const Vec2 lo = -sprite.pivot * size, hi = lo + size;
    Vec4 uv = sprite.UvRect();
    if (r->flipX) std::swap(uv.x, uv.z);
    if (r->flipY) std::swap(uv.y, uv.w);
    const Transform& t = r->transform();
    const Color c{r->color.r * surface.color.r, r->color.g * surface.color.g, r->color.b * surface.color.b,
                  r->color.a * surface.color.a};
    gl::AppendQuad(batch, t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({hi.x, lo.y, 0}),
                   t.TransformPoint({hi.x, hi.y, 0}), t.TransformPoint({lo.x, hi.y, 0}), uv, c);
    batch.sortCentre = t.position();
    out.strips.push_back(std::move(batch));
  }
}

void RenderSystem::CollectRibbons(gl::DrawList& out, const Camera* camera) {
  const Vec3 viewer = camera->transform().position();
  std::vector<gl::RibbonPoint> points;
  auto emit = [&](const Renderer& r) {
    if (points.size() < 2) return;
    const gl::Surface surface = SurfaceOf(Slot(r, 0));
    gl::StripBatch batch;
    batch.state = StripState(surface);
    batch.texture = surface.texture;
    for (gl::RibbonPoint& p : points)
      p.color = {p.color.r * surface.color.r, p.color.g * surface.color.g, p.color.b * surface.color.b,
                 p.color.a * surface.color.a};
    gl::AppendRibbon(batch, points, viewer);
    Vec3 centre(0);
    for (const gl::RibbonPoint& p : points) centre += p.position;
    batch.sortCentre = centre / static_cast<float>(points.size());
    out.strips.push_back(std::move(batch));
  };
  for (LineRenderer* r : scene().FindComponents<LineRenderer>()) {
    if (!Visible(*r, camera)) continue;
    std::vector<Vec3> world = r->WorldPositions();
    if (r->loop && world.size() > 2) world.push_back(world.front());
    points.clear();
    for (std::size_t i = 0; i < world.size(); ++i) {
      const float t = world.size() > 1 ? static_cast<float>(i) / static_cast<float>(world.size() - 1) : 0.0f;
      points.push_back({world[i], r->startWidth + (r->endWidth - r->startWidth) * t,
                        Color::Lerp(r->startColor, r->endColor, t)});
    }
    emit(*r);
  }
  for (TrailRenderer* r : scene().FindComponents<TrailRenderer>()) {
    if (!Visible(*r, camera)) continue;
    const auto& trail = r->points();
    points.clear();
    // t runs from the newest point (0, at the object) to the oldest (1, the tail).
    const std::size_t n = trail.size();
    for (std::size_t i = 0; i < n; ++i) {
      const float t = n > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
      points.push_back({trail[i].position, r->startWidth + (r->endWidth - r->startWidth) * t,
                        r->colorGradient.Evaluate(t)});
    }
    emit(*r);
  }
}

const gl::Font* RenderSystem::FontNamed(const std::string& name) {
  if (auto it = fonts_.find(name); it != fonts_.end()) return it->second.get();
  std::shared_ptr<gl::Font> font;
  if (name.empty()) {
    font = gl::Font::Load(settings.fontPath);
    if (!font && settings.fontPath != gl::Font::kDefaultPath) font = gl::Font::Load(gl::Font::kDefaultPath);
  } else {
    const std::string path = settings.fontDirectory.empty() ? name : settings.fontDirectory + "/" + name + ".ttf";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) font = gl::Font::Load(path);
    else LogLine("Text font \"", name, "\": no file ", path, "; using the default font");
    if (!font) {
      FontNamed("");
      font = fonts_[""];
    }
  }
  fonts_[name] = font;
  return font.get();
}

}  // namespace platform
