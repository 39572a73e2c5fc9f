/*
 * Turns names from the content arrays into templates or sprites, and spawns and tints copies of
 * the templates. The spawners that take a name are a lookup followed by the spawner that takes a
 * pointer, so a failed lookup passes on nullptr and ends there without a copy. Plain effects and
 * decors ask the registered GameFlow for their parent at the moment of the spawn, while a tinted
 * effect gets its parent from the caller. No spawned copy is remembered here: its lifetime is that
 * of the parent it was put under.
 */
#include "effects/vfx_manager.h"

#include "base/game_flow.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"
#include "platform/render/sprite.h"

namespace game {

namespace {

// The result points into `entries` itself, so it is good only until that vector is changed; the
// lookups below read it at once and let it go.
template <class Entry>
const Entry* FirstNamed(const std::vector<Entry>& entries, const std::string& name, const char* kind) {
  for (const Entry& e : entries)
    if (e.name == name) return &e;
  platform::LogLine("[VfxManager] no ", kind, " named \"", name, "\" in the catalogue");
  return nullptr;
}

/// The systems a tint reaches: active ones on active objects, depth first from `root`.
std::vector<platform::ParticleSystem*> ActiveSystems(platform::SceneObject& root) {
  std::vector<platform::ParticleSystem*> out;
  for (platform::ParticleSystem* ps : root.GetComponentsInChildren<platform::ParticleSystem>())
    if (ps->enabled()) out.push_back(ps);
  return out;
}

platform::Color WithAlpha(const platform::Color& c, float a) {
  return {c.r, c.g, c.b, a};
}

}  // namespace

void SpriteDictionary::Reflect(platform::FieldVisitor& v) {
  platform::Field(v, "name", name);
  platform::Field(v, "sprite", sprite);
}

void VfxManager::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "enemyAIGradiant", enemyAIGradiant);
  Field(v, "prefabs", prefabs);
  Field(v, "sprites", sprites);
  Field(v, "decors", decors);
}

platform::SceneObject* VfxManager::GetPrefab(const std::string& name) const {
  const Dictionary* e = FirstNamed(prefabs, name, "effect");
  // The result is nullptr for an unknown name, which FirstNamed has logged, and also for an entry
  // whose own reference resolves to nothing.
  return e ? e->prefab.Get() : nullptr;
}

platform::SceneObject* VfxManager::GetDecor(const std::string& name) const {
  const Dictionary* e = FirstNamed(decors, name, "decor");
  return e ? e->prefab.Get() : nullptr;
}

std::shared_ptr<platform::Sprite> VfxManager::GetSprite(const std::string& name) const {
  const SpriteDictionary* e = FirstNamed(sprites, name, "sprite");
  return e ? e->sprite.Shared() : nullptr;
}

void VfxManager::PlayVfx(const platform::SceneObject* prefab, const platform::Vec3& position,
                         const platform::Quat& rotation, float size) {
  // A missing template was reported by its lookup.
  if (!prefab) return;
  // The container is read at every spawn: a level start replaces it, and what went under the
  // old one is destroyed with it at the end of that frame.
  const GameFlow* containers = GameFlow::Registered();
  platform::Transform* trash = containers ? containers->LevelTrash() : nullptr;
  if (!trash) {
    platform::LogLine("[VfxManager] no Trash container: effect ", prefab->name, " not spawned");
    return;
  }
  // The scale is set, not multiplied: with `size` 2 the root of the copy ends at (2, 2, 2) even if
  // its template had 0.5.
  scene().Instantiate(*prefab, trash, position, rotation)->transform().SetLocalScale({size, size, size});
}

void VfxManager::GetNPlayVfx(const std::string& name, const platform::Vec3& position,
                             const platform::Quat& rotation, float size) {
  PlayVfx(GetPrefab(name), position, rotation, size);
}

void VfxManager::SpwanDecor(const platform::SceneObject* decor, const platform::Vec3& position,
                            const platform::Quat& rotation,
                            float /*size: decors keep their template scale*/) {
  if (!decor) return;
  const GameFlow* containers = GameFlow::Registered();
  platform::Transform* level = containers ? containers->LevelRoot() : nullptr;
  if (!level) {
    platform::LogLine("[VfxManager] no level on screen: decor ", decor->name, " not spawned");
    return;
  }
  // Instantiate applies the rotation and the asked position, then the position alone is
  // overwritten in the level's own space. A decor asked for at (3, 0, 12) still ends at local (0,
  // 0, 50) with its rotation kept.
  scene().Instantiate(*decor, level, position, rotation)->transform().SetLocalPosition(DECOR_LOCAL_POSITION);
}

void VfxManager::GetNSpawnDecor(const std::string& name, const platform::Vec3& position,
                                const platform::Quat& rotation, float size) {
  SpwanDecor(GetDecor(name), position, rotation, size);
}

void VfxManager::PlayVfxWithColor(const platform::SceneObject* prefab, const platform::Vec3& position,
                                  const platform::Quat& rotation, float size, const platform::Color& color,
                                  platform::Transform* parent) {
  if (!prefab) return;
  if (!parent) {
    platform::LogLine("[VfxManager] no parent for the tinted effect ", prefab->name, ": not spawned");
    return;
  }
  platform::SceneObject* fx = scene().Instantiate(*prefab, parent, position, rotation);
  fx->transform().SetLocalScale({size, size, size});
  // Each system keeps its own transparency: red (1, 0, 0, 1) on a system that starts at alpha 0.4
  // gives (1, 0, 0, 0.4). Unlike SetColorAll, this tints white systems too and leaves the colour
  // over lifetime as the template has it.
  for (platform::ParticleSystem* ps : ActiveSystems(*fx)) ps->startColor = WithAlpha(color, ps->startColor.a);
}

void VfxManager::SetColorAll(platform::SceneObject& prefabVFX, const platform::Color& color) {
  for (platform::ParticleSystem* ps : ActiveSystems(prefabVFX)) {
    // Read before the start colour is written, and used in the white test as well, so that a half
    // transparent white such as (1, 1, 1, 0.5) still counts as white.
    const float a = ps->startColor.a;
    // White systems (sparkles, flashes) stay white so that a tinted effect keeps its highlights.
    if (!(ps->startColor == platform::Color(1.0f, 1.0f, 1.0f, a))) ps->startColor = WithAlpha(color, a);
    const platform::Gradient& old = ps->colorOverLifetime.color;
    // Built apart and moved in at the end, because `old` refers to the very gradient being
    // replaced. Colour keys at 0, 0.5 and 1 become three keys of `color` at the same times, so
    // only the fade held in the alpha keys still varies.
    platform::Gradient tinted;
    tinted.colorKeys.reserve(old.colorKeys.size());
    for (const platform::GradientColorKey& k : old.colorKeys) tinted.colorKeys.push_back({color, k.time});
    tinted.alphaKeys = old.alphaKeys;
    ps->colorOverLifetime.color = std::move(tinted);
  }
}

void VfxManager::SetColorMain(platform::ParticleSystem& prefabVFX, const platform::Color& color) {
  prefabVFX.startColor = WithAlpha(color, prefabVFX.startColor.a);
}

}  // namespace game
