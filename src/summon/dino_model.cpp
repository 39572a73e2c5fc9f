/*
 * Copies a roster entry's whole object under a parent, then marks for removal the components that
 * would make the copy race or collide, leaving a model that is only looked at.
 */
#include "summon/dino_model.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "summon/dino.h"

namespace game {

platform::SceneObject* SpawnDinoModel(platform::Scene& scene, const Dino& entry,
                                      platform::Transform& parent) {
  platform::SceneObject* model = scene.Instantiate(entry.sceneObject(), &parent);
  if (!model) return nullptr;
  // Removal waits for the end of the frame, so a search of the returned copy before then still
  // finds these components.
  for (Dino* d : model->GetComponentsInChildren<Dino>(true)) scene.Destroy(d);
  for (platform::Collider* c : model->GetComponentsInChildren<platform::Collider>(true)) scene.Destroy(c);
  for (platform::Rigidbody* r : model->GetComponentsInChildren<platform::Rigidbody>(true)) scene.Destroy(r);
  for (platform::SkinnedMeshRenderer* r : model->GetComponentsInChildren<platform::SkinnedMeshRenderer>(true))
    r->castShadow = false;
  return model;
}

}  // namespace game
