/*
 * Points the scene camera at one of two virtual cameras and adjusts how the view is drawn and
 * shaken. Game state changes arrive through the subscription made in the creation hook, which also
 * caches the follow camera's framing body for SetDamping and DeZoom to write through. CamShake
 * raises the noise gain at once, and OnUpdate drops it back when the timer runs out. A step whose
 * reference is not set is skipped.
 */
#include "run/cam.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/view/camera.h"
#include "platform/view/virtual_camera.h"
#include "publisher/kv_manager.h"

namespace game {

void Cam::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "kvCamera", kvCamera);
  Field(v, "vCamFollow", vCamFollow);
  Field(v, "vCamDna", vCamDna);
  Field(v, "dezoomStep", dezoomStep);
}

void Cam::OnCreate() {
  KVBehaviour::OnCreate();
  SetCam(this);
  if (GameFlow* g = GameFlow::Registered()) {
    // The listener holds a handle, not `this`: a rig destroyed without its destruction hook
    // (scene teardown order) is then simply skipped.
    _listenedGame = GAME;
    _stateSubscription = g->onStateChanged().Subscribe([self = platform::Ref<Cam>(this)](States s) {
      if (Cam* c = self.Get()) c->Game_onStateChanged(s);
    });
  } else {
    platform::LogLine("[Cam] ", sceneObject().name,
                      ": no game registered before the camera rig: no view per state");
  }
  // Looked up once, here: a follow camera assigned after creation would not reach SetDamping or
  // DeZoom.
  if (platform::VirtualCamera* follow = vCamFollow.Get())
    _componentBase = follow->sceneObject().GetComponent<platform::FramingBody>();
  if (platform::FramingBody* body = _componentBase.Get())
    _initCamDistance = body->cameraDistance;
  else
    platform::LogLine("[Cam] ", sceneObject().name, ": vCamFollow has no FramingBody: no damping or DeZoom");
}

platform::Camera* Cam::ViewCamera() const {
  return kvCamera.Get();
}

void Cam::OnDestroy() {
  KVBehaviour::OnDestroy();
  // The id belongs to the game recorded at creation, so it is returned to that game and not to
  // whichever is registered now.
  if (auto* g = dynamic_cast<GameFlow*>(_listenedGame.GetObject()))
    g->onStateChanged().Unsubscribe(_stateSubscription);
  _listenedGame.Reset();
}

void Cam::OnUpdate() {
  // Once the timer has run out this returns early, so the gain is cleared once per shake. With
  // 0.02 s frames, a 0.15 s shake ends on the eighth update, at about -0.01.
  if (!(_shakeTimer > 0)) return;
  _shakeTimer -= platform::Time::deltaTime();
  if (_shakeTimer <= 0) {
    if (platform::PerlinNoise* noise = vcamNoise.Get()) noise->amplitudeGain = 0;
  }
}

void Cam::Game_onStateChanged(States state) {
  switch (state) {
    case States::None:
      return;
    case States::Home:
      SetDamping(0);
      SetCamDna();
      SetCamOnBackgroundMode();
      return;
    // These states leave the live camera, projection and background as they are; SetCamFollow and
    // SetCamOnSkyboxMode need their own calls.
    case States::Playing:
    case States::Lose:
    case States::Win:
      SetDamping(0);
      return;
  }
  platform::LogLine("[Cam] Game_onStateChanged: argument out of range: state = ", static_cast<int>(state));
}

void Cam::SetPriorities(int dna, int follow) {
  if (platform::VirtualCamera* c = vCamDna.Get()) c->SetPriority(dna);
  if (platform::VirtualCamera* c = vCamFollow.Get()) c->SetPriority(follow);
}

void Cam::SetCamDna() {
  SetCamOrthographic();
  SetPriorities(PRIORITY_LIVE, PRIORITY_IDLE);
}

void Cam::SetCamFollow() {
  SetCamPerspective();
  SetPriorities(PRIORITY_IDLE, PRIORITY_LIVE);
}

void Cam::SetCamOrthographic() {
  if (platform::Camera* c = kvCamera.Get()) c->orthographic = true;
}

void Cam::SetCamPerspective() {
  if (platform::Camera* c = kvCamera.Get()) c->orthographic = false;
}

void Cam::SetCamOnBackgroundMode() {
  if (platform::Camera* c = kvCamera.Get()) c->clearFlags = platform::CameraClearFlags::SolidColor;
}

void Cam::SetCamOnSkyboxMode() {
  if (platform::Camera* c = kvCamera.Get()) c->clearFlags = platform::CameraClearFlags::Skybox;
}

void Cam::SetDamping(float damping) {
  if (platform::FramingBody* body = _componentBase.Get()) {
    body->xDamping = damping;
    body->yDamping = damping;
    body->zDamping = damping;
  }
}

void Cam::CamShake(float _intensity, float _time) {
  // The player asked for a still picture: hits and breaks keep their sound and haptics only.
  if (KVManager::MotionReduced(kvManager().Get())) return;
  // The lookup is repeated on each shake until a noise component is found, then kept.
  if (!vcamNoise) {
    if (platform::VirtualCamera* follow = vCamFollow.Get())
      vcamNoise = follow->sceneObject().GetComponent<platform::PerlinNoise>();
  }
  if (platform::PerlinNoise* noise = vcamNoise.Get()) noise->amplitudeGain = _intensity;
  _shakeTimerTotal = _time;
  _startingIntensity = _intensity;
  // Must be above 0: OnUpdate ignores a timer that starts at 0, and the gain set above would stay.
  _shakeTimer = _time;
}

void Cam::ShakeCamLight() {
  if (Cam* c = cam().Get()) c->CamShake(1.5f, 0.15f);
}

void Cam::ShakeCamHeavy() {
  if (Cam* c = cam().Get()) c->CamShake(3.5f, 0.25f);
}

void Cam::DeZoom() {
  // An absolute distance, so calling this twice gives the same view as calling it once.
  if (platform::FramingBody* body = _componentBase.Get()) body->cameraDistance = dezoomStep;
}

}  // namespace game
