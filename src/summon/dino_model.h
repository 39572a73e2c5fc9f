#pragma once
// A roster entry's model to look at (the collection's cards, the ghost of a best run): a copy of
// the entry's template with its skinned body and its animator, and nothing of what makes it a
// racer: no Dino component, no collider, no rigid body, no blob shadow.

namespace platform {
class Scene;
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

class Dino;

/// The copy of `entry`'s template under `parent`. The copy's hooks run as `parent` allows: under
/// an inactive parent none runs before the racer's parts are taken off (they go at the end of
/// the frame and never start). nullptr when the template cannot be copied.
platform::SceneObject* SpawnDinoModel(platform::Scene& scene, const Dino& entry, platform::Transform& parent);

}  // namespace game
