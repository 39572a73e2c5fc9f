/*
 * Turns a pan gesture into painted balls. InitPan registers the gesture, whose updates reach
 * OnPanState; this tracks whether a drag is down and passes each movement to Interact, which casts
 * a ray from the view camera and paints the ball it hits in the selected palette colour. Drags
 * count only while the game is Playing and canClick is set. Dna reads panDown every frame to brake
 * its spin.
 */
#include "dna/input_controller.h"

#include "base/camera_rig.h"
#include "base/game_flow.h"
#include "base/palette_source.h"
#include "dna/dna_ball.h"
#include "platform/content/content_checks.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/gesture.h"
#include "platform/ui/gesture_system.h"
#include "platform/view/camera.h"

namespace game {

void InputController::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "collidables", collidables);
  Field(v, "canClick", canClick);
}

void InputController::CheckContent(platform::ContentChecks& checks) const {
  if (collidables.value == 0) checks.Error("collidables", "the painting ray hits no layer");
}

void InputController::OnStart() {
  InitPan();
}

void InputController::InitPan() {
  _pan = std::make_shared<platform::PanGesture>();
  // With no distance to cover first, a drag is recognised without a dead zone.
  _pan->movementThreshold = 0;
  _pan->stateUpdated.AddListener(*this, [this](platform::Gesture& g) { OnPanState(g); });
  auto& gestures = scene().System<platform::GestureSystem>();
  gestures.Add(_pan);
  gestures.showTouches = false;
}

void InputController::OnPanState(platform::Gesture& gesture) {
  const platform::GestureState s = gesture.state();
  // However a drag stops, and in whatever state of the game, no finger is down any more: a flag
  // left up would keep the next level's strand crawling, or an accelerating strand from ever
  // bursting.
  if (s == platform::GestureState::Ended || s == platform::GestureState::Failed ||
      s == platform::GestureState::Cancelled) {
    _panDown = false;
    return;
  }
  const GameFlow* g = GameFlow::Registered();
  if (!g || g->state() != States::Playing) return;
  if (!canClick) return;
  // Began only raises the flag; painting starts with the first Changed. A drag that began while
  // input was barred never raises it, so it paints nothing even if play starts under the finger.
  if (s == platform::GestureState::Began)
    _panDown = true;
  else if (s == platform::GestureState::Changed && _panDown)
    Interact(gesture.focusPosition());
}

void InputController::Interact(platform::Vec2 fingerPos) {
  const CameraRig* rig = CameraRig::Registered();
  const platform::Camera* camera = rig ? rig->ViewCamera() : nullptr;
  if (!camera) return;
  const platform::Ray ray = camera->ScreenPointToRay({fingerPos.x, fingerPos.y, 0});
  platform::RaycastHit hit;
  if (!scene().System<platform::PhysicsWorld>().Raycast(ray, hit, platform::PhysicsWorld::kUnlimited,
                                                        collidables))
    return;
  platform::SceneObject& o = hit.collider->sceneObject();
  // Only the collider the ray reports is looked at: another object on these layers in front of a
  // ball shields it from painting.
  if (!o.CompareTag("DnaBall")) return;
  DnaBall* ball = o.GetComponent<DnaBall>();
  const PaletteSource* p = PaletteSource::Registered();
  // Runs for each movement, even over the same ball; PaintBall drops repeats in the same colour.
  if (ball && p) ball->PaintBall(p->SelectedColor());
}

}  // namespace game
