#pragma once
// VfxManager: the one catalogue of the game's named effects, decor pieces and sprites. Callers
// ask for a template by name and have it spawned at a place and a size; coloured effects are
// tinted to a palette colour. Effects go under the current "Trash" container (read afresh from
// the game at every spawn, so a level reset throws them away), decors under the level on screen.
//
// Lookups walk the short content arrays from the front: names are compared whole and
// case-sensitively, and the first entry of a name wins. They run at discrete events (a ball
// painted, a summon, an explosion, a level start), never every frame. A name that is not in the
// catalogue gives nullptr and one log line; spawning nullptr spawns nothing.

#include <memory>
#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/render/gradient.h"

namespace platform {
class ParticleSystem;
class SceneObject;
class Sprite;
class Transform;
}  // namespace platform

namespace game {

/// One catalogue entry: the name callers use and the template it stands for.
struct Dictionary {
  std::string name;
  platform::Ref<platform::SceneObject> prefab;
  void Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "name", name);
    platform::Field(v, "prefab", prefab);
  }
};

struct SpriteDictionary {
  std::string name;
  platform::AssetRef<platform::Sprite> sprite;
  void Reflect(platform::FieldVisitor& v);
};

class VfxManager : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "VfxManager";
  /// Where a decor sits in the level root, whatever position it was asked for: the middle of a
  /// course that runs from the start along +Z.
  static inline const platform::Vec3 DECOR_LOCAL_POSITION{0.0f, 0.0f, 50.0f};

  /// Kept for the content; no operation reads it.
  platform::Gradient enemyAIGradiant;
  std::vector<Dictionary> prefabs;
  std::vector<SpriteDictionary> sprites;
  std::vector<Dictionary> decors;

  void Reflect(platform::FieldVisitor& v) override;

  /// The template of the first `prefabs` entry named `name`.
  platform::SceneObject* GetPrefab(const std::string& name) const;
  /// The template of the first `decors` entry named `name`.
  platform::SceneObject* GetDecor(const std::string& name) const;
  /// The sprite of the first `sprites` entry named `name`.
  std::shared_ptr<platform::Sprite> GetSprite(const std::string& name) const;

  /// A copy of `prefab` under the current "Trash" container, at the world `position` and
  /// `rotation`, with local scale `size` on every axis.
  void PlayVfx(const platform::SceneObject* prefab, const platform::Vec3& position,
               const platform::Quat& rotation, float size);
  void GetNPlayVfx(const std::string& name, const platform::Vec3& position, const platform::Quat& rotation,
                   float size);
  /// A copy of `decor` under the level on screen (`game.map`) at DECOR_LOCAL_POSITION whatever
  /// `position` says, in world `rotation`, at its template scale (`size` is not applied).
  void SpwanDecor(const platform::SceneObject* decor, const platform::Vec3& position,
                  const platform::Quat& rotation, float size);
  void GetNSpawnDecor(const std::string& name, const platform::Vec3& position, const platform::Quat& rotation,
                      float size);
  /// A copy of `prefab` under `parent` (it lives and dies with it), placed and scaled as PlayVfx,
  /// whose active particle systems start in `color` with the alpha their template gave them.
  void PlayVfxWithColor(const platform::SceneObject* prefab, const platform::Vec3& position,
                        const platform::Quat& rotation, float size, const platform::Color& color,
                        platform::Transform* parent);

  /// Tints every active particle system of `prefabVFX` and its active descendants: the start
  /// colour (alpha kept, white ones left white) and the colour keys of the colour over lifetime
  /// (key times and alpha keys kept, the module's enabled flag untouched).
  static void SetColorAll(platform::SceneObject& prefabVFX, const platform::Color& color);
  /// Only the start colour of that one system, alpha kept, white ones too.
  static void SetColorMain(platform::ParticleSystem& prefabVFX, const platform::Color& color);
};

}  // namespace game
