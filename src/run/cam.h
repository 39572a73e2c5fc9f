#pragma once
// Cam: the camera rig. The scene camera (with a CameraBrain beside it) shows whichever of two
// virtual cameras has the higher priority: the DNA camera, which frames the strand while it is
// painted, or the follow camera, which follows the dinosaur through the race. The rig switches
// the two with the projection (orthographic for the strand, perspective for the race) and the
// background (a plain colour for the strand, the sky for the race), keeps the follow camera's
// damping at zero, and shakes the follow camera through its noise's amplitude gain.
//
// Lifecycle: the creation hook subscribes to the registered Game's onStateChanged, so the game
// object comes before the rig in the scene. Shakes count down in OnUpdate, in scaled game time.

#include "base/camera_rig.h"
#include "base/game_flow.h"
#include "base/kv_behaviour.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Camera;
class VirtualCamera;
class FramingBody;
class PerlinNoise;
}  // namespace platform

namespace game {

class Cam : public KVBehaviour, public CameraRig {
 public:
  static constexpr const char* kTypeName = "Cam";

  /// Virtual-camera priorities: the live view takes the high one.
  static constexpr int PRIORITY_LIVE = 10;
  static constexpr int PRIORITY_IDLE = 5;

  /// The engine camera that renders the game; its projection and clear mode are switched here.
  platform::Ref<platform::Camera> kvCamera;
  /// Follows the dinosaur; carries a FramingBody and a PerlinNoise.
  platform::Ref<platform::VirtualCamera> vCamFollow;
  /// Frames the DNA strand.
  platform::Ref<platform::VirtualCamera> vCamDna;
  /// The camera distance (world units) that DeZoom gives the follow camera.
  float dezoomStep = 0;
  /// The follow camera's noise, fetched on the first shake.
  platform::Ref<platform::PerlinNoise> vcamNoise;

  void Reflect(platform::FieldVisitor& v) override;
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  platform::Camera* ViewCamera() const override;

  /// Per-state set-up: damping 0 on Home, Playing, Lose and Win; Home also brings back the DNA
  /// view on the plain background. A value outside States logs one line and changes nothing.
  void Game_onStateChanged(States state);
  void SetCamDna();
  void SetCamFollow();
  void SetCamOrthographic();
  void SetCamPerspective();
  void SetCamOnBackgroundMode();
  void SetCamOnSkyboxMode();
  /// The follow camera's framing body gets `damping` seconds on its x, y and z axes.
  void SetDamping(float damping);
  /// Noise amplitude `_intensity` for `_time` seconds of game time, then 0 in one step; a shake
  /// during a shake replaces it.
  void CamShake(float _intensity, float _time);
  /// Presets, played on the registered cam.
  void ShakeCamLight();
  void ShakeCamHeavy();
  /// The follow camera's camera distance becomes dezoomStep.
  void DeZoom();
  void ResetCam() {}

 private:
  void SetPriorities(int dna, int follow);

  float _shakeTimer = 0;
  float _shakeTimerTotal = 0;
  float _startingIntensity = 0;
  platform::Ref<platform::FramingBody> _componentBase;
  float _initCamDistance = 0;
  // The game whose event we listen to, and our subscription there.
  /// The registered game when this rig was created (a Game, read as its GameFlow).
  platform::RefBase _listenedGame;
  platform::Event<States>::Id _stateSubscription = 0;
};

}  // namespace game
