// Particle systems as strips: camera-facing squares (turned by each particle's rotation), flat
// squares on the ground plane, squares stretched along the velocity, or a mesh per particle.
// Each system is one batch (one draw call), sorted with the other transparent items by the
// system's position.

#include <cmath>

#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/render/gl/render_system.h"
#include "platform/view/camera.h"

namespace platform {
namespace {

std::shared_ptr<const Texture> MakeParticleTexture() {
  // A soft white dot: particles without a texture of their own read as round puffs.
  return Texture::RadialSpot(
      32,
      [](float a) {
        return Color{1, 1, 1, std::min(1.0f, a * 2.0f)};
      },
      "ParticleDot");
}

}  // namespace

// The particles' box, as wide again as the largest of them (stretched ones reach further by
// their speed), against the view.
bool RenderSystem::ParticlesMayShow(const ParticleSystem& ps, float stretch, const Mat4& toWorld) const {
  if (ps.particles().empty()) return false;
  Vec3 lo(1e30f), hi(-1e30f);
  float reach = 0;
  for (const Particle& p : ps.particles()) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    reach = std::max(reach, p.size * std::max(1.0f, stretch * glm::length(p.velocity)));
  }
  return frustum_.MayShow(lo - Vec3(reach), hi + Vec3(reach), toWorld);
}

void RenderSystem::CollectParticles(gl::DrawList& out, const Camera& camera) {
  const Mat4& view = out.view.view;
  const Vec3 viewer = camera.transform().position();
  for (ParticleSystem* ps : contents_.particleSystems) {
    if (!camera.DrawsLayer(ps->sceneObject().layer())) continue;
    const ParticleSystemRenderer* r = ps->sceneObject().GetComponent<ParticleSystemRenderer>();
    if (r && !r->enabled()) continue;
    const ParticleRenderMode mode = r ? r->renderMode : ParticleRenderMode::Billboard;
    // Length per unit of speed of stretched particles, for the boxes they are judged by.
    const float stretch = (mode == ParticleRenderMode::StretchedBillboard && r) ? r->lengthScale : 0.0f;
    const Mat4 toWorld = ps->SimulationToWorld();
    // An emitter that may pause is judged by everywhere its particles could be, not by where they
    // are now, so that it catches up before any of them could have come into view. A mesh per
    // particle reaches as far as its mesh, which the system does not know: those never pause.
    if (ps->PausesOutOfSight() && mode != ParticleRenderMode::Mesh) {
      const Vec3 origin = ps->transform().position();
      const Vec3 around(ps->Reach(stretch));
      if (!frustum_.MayShow(origin - around, origin + around, Mat4(1.0f)) &&
          !ParticlesMayShow(*ps, stretch, toWorld)) {
        ps->PauseOutOfSight();
        ++culled_;
        continue;
      }
      ps->ResumeInSight();
    }
    if (ps->particles().empty()) continue;
    if (!ParticlesMayShow(*ps, stretch, toWorld)) {
      ++culled_;
      continue;
    }

    gl::Surface surface;
    if (r && !r->sharedMaterials().empty()) {
      surface = SurfaceFor(*r, 0);
    } else {
      surface.lit = false;
      surface.state = {gl::Blend::SrcAlpha, gl::Blend::OneMinusSrcAlpha, false, true, false, 3000};
    }

    if (mode == ParticleRenderMode::Mesh) {
      if (!r->mesh) continue;
      const std::shared_ptr<Mesh> mesh = r->mesh.Shared();
      for (const Particle& p : ps->particles()) {
        gl::Surface s = surface;
        s.color = p.color * surface.color;
        const Mat4 model = glm::translate(Mat4(1.0f), Vec3(toWorld * Vec4(p.position, 1))) *
                           glm::mat4_cast(AngleAxis(p.rotation, axis::kUp)) *
                           glm::scale(Mat4(1.0f), Vec3(p.size));
        out.meshes.push_back({mesh, 0, model, std::move(s)});
      }
      continue;
    }

    gl::StripBatch& batch = out.AddStrip();
    batch.state = surface.state;
    batch.state.cullBack = false;
    if (!surface.texture && !particleTexture_) particleTexture_ = MakeParticleTexture();
    batch.texture = surface.texture ? surface.texture : particleTexture_;
    batch.sortCentre = ps->transform().position();
    const auto& particles = ps->particles();
    if (mode == ParticleRenderMode::Billboard) {
      billboards_.clear();  // kept across frames; grows by itself, rarely, as push_back does
      for (const Particle& p : particles)
        billboards_.push_back(
            {Vec3(toWorld * Vec4(p.position, 1)), p.size, p.rotation, p.color * surface.color});
      gl::AppendBillboards(batch, billboards_, view);
    } else {
      gl::ReserveVertices(batch, particles.size() * 6);
      for (const Particle& p : particles) {
        const Vec3 centre = Vec3(toWorld * Vec4(p.position, 1));
        const Color c = p.color * surface.color;
        const float half = p.size * 0.5f;
        Vec3 u, v;
        if (mode == ParticleRenderMode::HorizontalBillboard) {
          const float rad = glm::radians(p.rotation);
          u = Vec3(std::cos(rad), 0, -std::sin(rad)) * half;
          v = Vec3(std::sin(rad), 0, std::cos(rad)) * half;
        } else {
          // Stretched: long along the world velocity, its flat side to the camera.
          const Vec3 velocity = Vec3(toWorld * Vec4(p.velocity, 0));
          const float speed = glm::length(velocity);
          const Vec3 along = speed > 1e-5f ? velocity / speed : Vec3(0, 1, 0);
          Vec3 side = glm::cross(along, viewer - centre);
          const float sl = glm::length(side);
          side = sl > 1e-6f ? side / sl : Vec3(1, 0, 0);
          const float length = std::max(p.size, p.size * r->lengthScale * speed);
          u = side * half;
          v = along * (length * 0.5f);
        }
        gl::AppendQuad(batch, centre - u - v, centre + u - v, centre + u + v, centre - u + v, {0, 0, 1, 1},
                       c);
      }
    }
  }
}

}  // namespace platform
