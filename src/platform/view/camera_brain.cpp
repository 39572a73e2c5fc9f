/*
 * Places scene cameras from virtual ones. Components enter and leave the CameraBrainSystem as they
 * are enabled and disabled; its LateUpdate first updates the active virtual cameras, then calls
 * Step on each active brain. Step picks the live camera, starts or advances a blend, and writes
 * the result to the brain's transform. output_ carries the view from one frame to the next, so an
 * interrupted blend can continue from it.
 */
#include "platform/view/camera_brain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/view/camera.h"

namespace platform {

// ---- CameraBrain ------------------------------------------------------------------------------

void CameraBrain::OnEnable() {
  scene().System<CameraBrainSystem>().Add(*this);
}

void CameraBrain::OnDisable() {
  // Looked up without assuming the system exists; with none there is nothing to leave.
  if (CameraBrainSystem* s = scene().FindSystem<CameraBrainSystem>()) s->Remove(*this);
}

float CameraBrain::BlendCurve(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // A quarter of the time gives (1 - cos(45°)) / 2, about 0.15 of the way; half the time gives
  // 0.5.
  return (1 - std::cos(std::numbers::pi_v<float> * t)) / 2;
}

Lens CameraBrain::CurrentLens() const {
  Lens lens;
  if (const Camera* c = sceneObject().GetComponent<Camera>()) {
    lens.orthographic = c->orthographic;
    lens.fieldOfView = c->fieldOfView;
    lens.orthographicSize = c->orthographicSize;
    lens.aspect = c->aspect();
  }
  return lens;
}

void CameraBrain::Step(float deltaTime, const std::vector<VirtualCamera*>& cameras) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras) {
    // Of priorities 10, 20 and 20 raised as numbers 7, 2 and 5, the third wins: priority decides
    // first, the raise number only between equals.
    if (!best || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->raisedAt() > best->raisedAt()))
      best = c;
  }
  // live_ and the blend clock are kept too, so a running blend resumes when a candidate returns.
  if (!best) return;  // nothing to follow: the camera stays where it is

  if (best != live_.Get()) {
    VirtualCamera* old = live_.Get();
    if (!(blendTime > 0) || !hasOutput_) {  // written so that a NaN time cuts too
      blending_ = false;
    } else if (blending_ || !old || !old->isActiveAndEnabled()) {
      // Interrupted blend, or the outgoing camera is gone: blend from the view as it is.
      fromState_ = output_;
      fromFrozen_ = true;
      from_ = nullptr;
      blending_ = true;
    } else {
      from_ = old;
      // Taken now so that the blend has a start even if the outgoing camera is disabled before the
      // refresh below.
      fromState_ = old->state();
      fromFrozen_ = false;
      blending_ = true;
    }
    blendElapsed_ = 0;
    live_ = best;
  }

  const CameraState target = best->state();
  if (blending_) {
    blendElapsed_ += deltaTime;
    if (!fromFrozen_) {
      // The outgoing camera may still be moving, so its state is read anew each step; once it is
      // inactive the last one read stays.
      if (VirtualCamera* f = from_.Get(); f && f->isActiveAndEnabled()) fromState_ = f->state();
    }
    const float t = blendElapsed_ / blendTime;
    // Ends exactly on the target, with no remainder of the curve.
    if (t >= 1) {
      blending_ = false;
      output_ = target;
    } else {
      output_ = BlendStates(fromState_, target, BlendCurve(t));
    }
  } else {
    output_ = target;
  }
  hasOutput_ = true;
  transform().SetPositionAndRotation(output_.position, output_.rotation);
}

// ---- CameraBrainSystem ------------------------------------------------------------------------

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  // Adding twice must not list an item twice, or it would be updated twice a frame.
  for (const Ref<T>& r : list)
    if (r.Get() == &item) return;
  list.emplace_back(&item);
}

template <class T>
void RemoveWithDead(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}

}  // namespace

void CameraBrainSystem::Add(VirtualCamera& camera) {
  AddOnce(cameras_, camera);
}
void CameraBrainSystem::Remove(VirtualCamera& camera) {
  RemoveWithDead(cameras_, camera);
}
void CameraBrainSystem::Add(CameraBrain& brain) {
  AddOnce(brains_, brain);
}
void CameraBrainSystem::Remove(CameraBrain& brain) {
  RemoveWithDead(brains_, brain);
}

void CameraBrainSystem::LateUpdate() {
  std::vector<CameraBrain*> brains;
  for (const Ref<CameraBrain>& r : brains_)
    if (CameraBrain* b = r.Get(); b && b->isActiveAndEnabled()) brains.push_back(b);
  if (brains.empty()) return;  // nobody looks through the virtual cameras

  std::vector<VirtualCamera*> cameras;
  for (const Ref<VirtualCamera>& r : cameras_)
    if (VirtualCamera* c = r.Get(); c && c->isActiveAndEnabled()) cameras.push_back(c);

  // Outside a fixed step this is the frame's scaled delta: the time scale 0 of an open advert
  // holds damping, noise and blends.
  const float dt = Time::deltaTime();
  // Virtual cameras are updated once for all brains, so the first active brain's lens frames them
  // for every brain.
  const Lens lens = brains.front()->CurrentLens();
  // All updates come before any Step, because Step reads the states they produce.
  for (VirtualCamera* c : cameras) c->UpdateState(dt, lens);
  for (CameraBrain* b : brains) b->Step(dt, cameras);
}

}  // namespace platform
