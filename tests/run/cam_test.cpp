/*
 * These tests drive the camera rig through game states and direct calls, then read the result from
 * the scene camera, the brain, the two virtual cameras and the framing and noise components.
 * CamWorld builds that rig in code and steps it in frames of exactly 1/64 s, so blends and shakes
 * can be checked frame by frame. A table of action sequences covers the view for each state, and a
 * second table runs each shake with and without reduced motion. A call on the rig changes its
 * settings at once, but the picture follows with the next step, so tests step the world before
 * they look at the camera's position. The last test repeats the main points on the shipped main
 * scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/view/camera.h"
#include "platform/view/camera_brain.h"
#include "platform/view/virtual_camera.h"
#include "run/cam.h"
#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;
using testing_support::Near;

namespace {

// Frames of 1/64 s add up exactly in binary floats, so a shake's last frame is not left to
// rounding: 0.15 s ends on the 10th frame (0.15625 s), 0.25 s on the 16th (exactly 0.25 s).
constexpr float kDelta = 1.0f / 64.0f;

// The game's singletons and the rig built in code: the services root, the game object, then the
// scene camera with its brain, the two virtual cameras, the follow target and the rig. The
// authored view is the race's (perspective, sky) with damping, so every switch shows.
struct CamWorld {
  GameWorld w;
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  VirtualCamera* dna = nullptr;
  VirtualCamera* follow = nullptr;
  FramingBody* body = nullptr;
  PerlinNoise* noise = nullptr;
  Transform* target = nullptr;
  Cam* cam = nullptr;

  // The services and, if wanted, the game are built before the rig, because the rig looks for a
  // registered game when it wakes and logs a line if there is none.
  explicit CamWorld(bool withGame = true) {
    w.content.WriteMaps(1);
    w.Build(withGame);
    SceneObject* rig = w.world.Create("Rig");
    rig->SetActive(false);  // creation hooks run once the whole rig is there
    Transform* parent = &rig->transform();
    SceneObject* main = w.world.Create("MainCamera", parent);
    camera = main->AddComponent<Camera>();
    camera->orthographic = false;
    camera->clearFlags = CameraClearFlags::Skybox;
    brain = main->AddComponent<CameraBrain>();
    // One second of blending is 64 frames of kDelta, which is why tests that need a finished blend
    // step 70 frames.
    brain->blendTime = 1;

    SceneObject* dnaObject = w.world.Create("VCamDna", parent);
    dnaObject->transform().SetPosition({0, 2, -10});
    dna = dnaObject->AddComponent<VirtualCamera>();
    // The starting priorities make the strand's camera win, 10 against 5, before the rig has
    // switched anything.
    dna->SetPriority(10);

    target = &w.world.Create("Target", parent)->transform();
    target->SetPosition({0, 1, 0});
    SceneObject* followObject = w.world.Create("VCamFollow", parent);
    followObject->transform().SetEulerAngles({20, 0, 0});
    follow = followObject->AddComponent<VirtualCamera>();
    follow->SetPriority(5);
    follow->follow = target;
    body = followObject->AddComponent<FramingBody>();
    // The distance of 10 differs from the dezoomStep of 14 set below, so a test can tell whether
    // DeZoom was applied.
    body->cameraDistance = 10;
    body->xDamping = body->yDamping = body->zDamping = 1;
    noise = followObject->AddComponent<PerlinNoise>();
    // The noise channels are set up but have no gain, so the follow view is still until a shake
    // raises it.
    noise->amplitudeGain = 0;
    noise->channels = {NoiseChannel{{0.2f, 0.2f, 0}, {1, 1, 0.5f}, 3}};

    cam = rig->AddComponent<Cam>();
    cam->kvCamera = camera;
    cam->vCamDna = dna;
    cam->vCamFollow = follow;
    cam->dezoomStep = 14;
    rig->SetActive(true);
  }

  Game& game() { return *w.game; }
  void Step(int frames = 1) { w.world.Step(frames, kDelta); }
  /// What the DNA strand does when the dinosaur is summoned.
  void Summon() {
    cam->SetCamFollow();
    cam->SetCamOnSkyboxMode();
  }
  void SetDampingTo(float d) { body->xDamping = body->yDamping = body->zDamping = d; }
};

// ---- Views per state --------------------------------------------------------------------------

enum class Action { Home, Play, Summon, Win, Lose, None };

// One row of the state table: the actions to take and the complete view expected after the last of
// them. A damping of 0 means the last action cleared it, and 2 means the last action left it
// alone.
struct ViewCase {
  const char* name;
  std::vector<Action> steps;  // after the start step's Home
  bool orthographic;
  CameraClearFlags clear;
  bool dnaLive;
  float damping;  // every step is taken with the damping at 2
};
// GoogleTest finds this overload through the argument's type and prints the case name in a
// failure, where it would otherwise dump the struct's bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << c.name;
}

class CamStates : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CamStates, EachStateSetsItsViewProjectionBackgroundAndDamping) {
  const ViewCase& c = GetParam();
  CamWorld r;
  // This step also gives a case without actions its result: Home clears the authored damping of 1
  // to 0.
  r.Step();  // Game's start step writes Home
  ASSERT_EQ(r.game().state(), States::Home);
  for (Action s : c.steps) {
    // Writing 2 before each action erases what the action before it did. In Play then Summon, Play
    // clears the damping to 0, it is set to 2 again, and the final 2 proves that Summon does not
    // touch it.
    r.SetDampingTo(2);
    switch (s) {
      case Action::Home:
        r.game().SetState(States::Home);
        break;
      case Action::Play:
        r.game().SetState(States::Playing);
        break;
      case Action::Summon:
        r.Summon();
        break;
      case Action::Win:
        r.game().Win();
        break;
      case Action::Lose:
        r.game().Lose();
        break;
      case Action::None:
        r.game().SetState(States::None);
        break;
    }
  }
  r.Step();  // the brain picks the live camera after the late updates
  EXPECT_EQ(r.camera->orthographic, c.orthographic);
  EXPECT_EQ(r.camera->clearFlags, c.clear);
  VirtualCamera* live = c.dnaLive ? r.dna : r.follow;
  VirtualCamera* idle = c.dnaLive ? r.follow : r.dna;
  // Both cameras are checked, since a live camera with the right priority would still lose the
  // view if the other one had not been lowered.
  EXPECT_EQ(live->priority(), Cam::PRIORITY_LIVE);
  EXPECT_EQ(idle->priority(), Cam::PRIORITY_IDLE);
  EXPECT_EQ(r.brain->liveCamera(), live);
  EXPECT_EQ(r.body->xDamping, c.damping);
  EXPECT_EQ(r.body->yDamping, c.damping);
  EXPECT_EQ(r.body->zDamping, c.damping);
}

// Names for the bare booleans in the table below: the first two fill the orthographic column, the
// last two the dnaLive column.
constexpr auto kOrtho = true, kPersp = false, kDna = true, kFollow = false;
constexpr auto kSolid = CameraClearFlags::SolidColor, kSky = CameraClearFlags::Skybox;

// The follow view is expected after Win and Lose and the strand's view after each Home, whichever
// way the race ended. The lambda at the end turns the case name into the test's suffix, so names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cam, CamStates,
    ::testing::Values(
        ViewCase{"HomeShowsTheDnaView", {}, kOrtho, kSolid, kDna, 0},
        ViewCase{"PlayingChangesOnlyTheDamping", {Action::Play}, kOrtho, kSolid, kDna, 0},
        ViewCase{"PlayingKeepsAFollowViewTooAndChangesOnlyTheDamping",
                 {Action::Summon, Action::Play},
                 kPersp,
                 kSky,
                 kFollow,
                 0},
        ViewCase{"SummonSwitchesToTheFollowView", {Action::Play, Action::Summon}, kPersp, kSky, kFollow, 2},
        ViewCase{
            "WinKeepsTheFollowView", {Action::Play, Action::Summon, Action::Win}, kPersp, kSky, kFollow, 0},
        ViewCase{
            "LoseKeepsTheFollowView", {Action::Play, Action::Summon, Action::Lose}, kPersp, kSky, kFollow, 0},
        ViewCase{"HomeAfterWinRestoresTheDnaView",
                 {Action::Play, Action::Summon, Action::Win, Action::Home},
                 kOrtho,
                 kSolid,
                 kDna,
                 0},
        ViewCase{"HomeAfterLoseRestoresTheDnaView",
                 {Action::Play, Action::Summon, Action::Lose, Action::Home},
                 kOrtho,
                 kSolid,
                 kDna,
                 0},
        ViewCase{"HomeFromARaceRestoresTheDnaView",
                 {Action::Play, Action::Summon, Action::Home},
                 kOrtho,
                 kSolid,
                 kDna,
                 0},
        ViewCase{
            "NoneChangesNothing", {Action::Play, Action::Summon, Action::None}, kPersp, kSky, kFollow, 2}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// The rig listens to the game as soon as it is created, but the view changes only when the first
// step brings the Home state. The authored values (perspective, skybox, damping 1) are the
// opposite of Home's, so an early switch would show.
TEST(Cam, RegistersItselfAndKeepsTheAuthoredViewUntilTheFirstState) {
  CamWorld r;
  EXPECT_EQ(KVBehaviour::CAM.Get(), r.cam);
  EXPECT_EQ(r.game().onStateChanged().size(), 1u);
  // Created, not yet started: nothing has been switched.
  EXPECT_FALSE(r.camera->orthographic);
  EXPECT_EQ(r.camera->clearFlags, CameraClearFlags::Skybox);
  EXPECT_EQ(r.dna->priority(), 10);
  EXPECT_EQ(r.follow->priority(), 5);
  EXPECT_EQ(r.body->xDamping, 1);
  r.Step();
  EXPECT_TRUE(r.camera->orthographic);
  EXPECT_EQ(r.camera->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(r.body->xDamping, 0);
}

// The strand reaches the camera through the registered rig interface and not through Cam itself.
// Two empty cases differ: a registered rig without a camera returns null, while a destroyed rig is
// no longer registered at all.
TEST(Cam, TheStrandSeesTheRigsCameraUntilTheRigGoes) {
  CamWorld r;
  ASSERT_NE(CameraRig::Registered(), nullptr);
  EXPECT_EQ(CameraRig::Registered()->ViewCamera(), r.camera);
  r.cam->kvCamera = nullptr;
  EXPECT_EQ(CameraRig::Registered()->ViewCamera(), nullptr) << "a rig without its camera shows none";
  r.w.scene().Destroy(&r.cam->sceneObject());
  r.Step();
  EXPECT_EQ(CameraRig::Registered(), nullptr);
}

TEST(Cam, AnOutOfRangeStateIsReportedAndLeavesTheCameraAlone) {
  CamWorld r;
  r.Step();
  // The follow view is chosen first because it differs from Home's in each checked value. A
  // handler that treated an unknown state as Home would be caught.
  r.Summon();
  r.SetDampingTo(2);
  r.w.world.ClearLog();
  // The event is raised directly, so the value 7 reaches the rig's handler without passing through
  // the game's SetState.
  r.game().onStateChanged().Raise(static_cast<States>(7));
  EXPECT_TRUE(r.w.world.Logged("argument out of range: state = 7"));
  EXPECT_FALSE(r.camera->orthographic);
  EXPECT_EQ(r.camera->clearFlags, CameraClearFlags::Skybox);
  EXPECT_EQ(r.follow->priority(), 10);
  EXPECT_EQ(r.body->xDamping, 2);
}

// The listener count was 1 while the rig lived and must be 0 now. A listener left behind would be
// called on a destroyed component by the state change that follows.
TEST(Cam, ADestroyedRigStopsListeningToTheGame) {
  CamWorld r;
  r.Step();
  r.Summon();
  r.w.scene().Destroy(&r.cam->sceneObject());
  r.Step();
  EXPECT_FALSE(KVBehaviour::CAM);
  EXPECT_EQ(r.game().onStateChanged().size(), 0u);
  r.game().SetState(States::Playing);  // heard by nobody, and nothing dangles
  r.Step();
}

// A missing game costs the rig its state changes but not its direct calls, so a heavy shake still
// raises the gain to 3.5.
TEST(Cam, WithoutARegisteredGameTheRigSaysSoAndGoesOn) {
  CamWorld r(/*withGame=*/false);
  EXPECT_TRUE(r.w.world.Logged("[Cam] Rig: no game registered"));
  r.Step();
  r.cam->ShakeCamHeavy();
  EXPECT_EQ(r.noise->amplitudeGain, 3.5f);
}

// ---- The blend, the framing, DeZoom ------------------------------------------------------------

TEST(Cam, TheFollowViewTakesOverWithTheBlend) {
  CamWorld r;
  r.Step(2);
  ASSERT_EQ(r.brain->liveCamera(), r.dna);
  const Vec3 from = r.camera->transform().position();
  EXPECT_TRUE(Near(from, Vec3(0, 2, -10), 1e-5f));
  r.Summon();
  r.Step();
  EXPECT_EQ(r.brain->liveCamera(), r.follow);
  EXPECT_TRUE(r.brain->isBlending());
  // The target stands still, so the follow camera's position on the first blended frame is also
  // where the blend must end.
  const Vec3 to = r.follow->state().position;
  // Half way through the one-second blend the eased curve is at one half.
  r.Step(31);
  // The frame after Summon and these 31 make 32 frames, or 0.5 s of the one-second blend. Another
  // 33 bring it to 65, one frame past the end.
  EXPECT_TRUE(Near(r.camera->transform().position(), (from + to) * 0.5f, 1e-3f));
  r.Step(33);
  EXPECT_FALSE(r.brain->isBlending());
  EXPECT_TRUE(Near(r.camera->transform().position(), to, 1e-5f));
}

TEST(Cam, TheFollowCameraTracksItsTargetRigidly) {
  CamWorld r;
  r.Step();
  // Playing clears the damping and Summon leaves it cleared. With the authored damping of 1 the
  // camera would trail behind the target, and the same-frame check below would fail.
  r.game().SetState(States::Playing);
  r.Summon();
  r.Step(70);  // past the blend
  const Vec3 before = r.camera->transform().position();
  r.target->SetPosition(r.target->position() + Vec3(0.5f, 0, 5));
  r.Step();
  EXPECT_TRUE(Near(r.camera->transform().position(), before + Vec3(0.5f, 0, 5), 1e-4f))
      << "with the damping at zero the camera keeps its distance in the same frame";
  // The vector to the target equals the forward direction times the distance, so the target is
  // also held on the camera's axis and not merely at the right range.
  EXPECT_TRUE(Near(r.target->position() - r.camera->transform().position(),
                   r.camera->transform().forward() * r.body->cameraDistance, 1e-4f));
}

// DeZoom sets the distance to the step's value and does not add to it: from 10 the result is 14,
// not 24. The framing value changes inside the call, while the camera itself moves with the next
// step.
TEST(Cam, DeZoomSetsTheFollowDistanceAndResetCamChangesNothing) {
  CamWorld r;
  r.Step();
  r.cam->ResetCam();
  EXPECT_EQ(r.body->cameraDistance, 10);
  r.cam->DeZoom();
  EXPECT_EQ(r.body->cameraDistance, 14);
  r.Step();
  const Vec3 gap = r.target->position() - r.follow->transform().position();
  EXPECT_NEAR(glm::length(gap), 14, 1e-4f);
}

// ---- Shakes -----------------------------------------------------------------------------------

/// The noise's amplitude gain after each of `frames` frames.
std::vector<float> GainsOver(CamWorld& r, int frames) {
  std::vector<float> gains;
  for (int i = 0; i < frames; ++i) {
    r.Step();
    gains.push_back(r.noise->amplitudeGain);
  }
  return gains;
}

/// `value` for the first `held` frames, then 0, over `frames` frames.
std::vector<float> HeldThenZero(float value, int held, int frames) {
  std::vector<float> v(static_cast<std::size_t>(frames), 0.0f);
  for (int i = 0; i < held; ++i) v[static_cast<std::size_t>(i)] = value;
  return v;
}

// The frame on which the time reaches the duration already shows zero, so framesHeld is one less
// than the frames needed. For example, 0.5 s is 32 frames of 1/64 s, which leaves 31 held.
struct PresetCase {
  const char* name;
  std::function<void(Cam&)> shake;
  float gain;
  int framesHeld;  // frames of kDelta before the accumulated time reaches the duration
};
void PrintTo(const PresetCase& c, std::ostream* os) {
  *os << c.name;
}

class CamShakes : public ::testing::TestWithParam<PresetCase> {};

TEST_P(CamShakes, AShakeHoldsItsAmplitudeThenDropsStraightToZero) {
  const PresetCase& c = GetParam();
  CamWorld r;
  r.Step();
  r.Summon();
  // The blend must be over first. Otherwise its own movement would be measured as shake, and the
  // resting position would not yet be the camera's.
  r.Step(70);
  const CameraState rest = r.follow->state();
  ASSERT_TRUE(Near(r.camera->transform().position(), rest.position, 1e-5f));

  c.shake(*r.cam);
  EXPECT_EQ(r.noise->amplitudeGain, c.gain) << "the shake starts inside the call";
  float largestOffset = 0;
  std::vector<float> gains;
  // Four frames beyond the held ones are recorded, so the comparison also proves that the gain
  // drops in one frame without fading and stays at zero.
  for (int i = 0; i < c.framesHeld + 4; ++i) {
    r.Step();
    gains.push_back(r.noise->amplitudeGain);
    if (i < c.framesHeld)
      largestOffset = std::max(largestOffset, glm::length(r.camera->transform().position() - rest.position));
  }
  EXPECT_EQ(gains, HeldThenZero(c.gain, c.framesHeld, c.framesHeld + 4));
  EXPECT_GT(largestOffset, 0.01f) << "the follow view on screen shakes";
  EXPECT_TRUE(Near(r.camera->transform().position(), rest.position, 1e-5f)) << "and is still again after";
}

// The shake is requested while the setting is on and must leave the gain at zero throughout, not
// just make the movement smaller. After the second toggle a new request shakes in full, so the
// setting takes effect without rebuilding the rig.
TEST_P(CamShakes, WithReducedMotionTheViewStaysStillUntilTheSwitchIsOffAgain) {
  const PresetCase& c = GetParam();
  CamWorld r;
  r.Step();
  r.Summon();
  r.Step(70);
  const CameraState rest = r.follow->state();
  r.w.kvData->ToggleReduceMotion();
  ASSERT_EQ(r.w.prefs().GetInt("REDUCEMOTION1", -1), 1);

  c.shake(*r.cam);
  // With a value of 0 the helper gives a list of zeros only, one for each recorded frame.
  EXPECT_EQ(GainsOver(r, c.framesHeld + 4), HeldThenZero(0, 0, c.framesHeld + 4));
  EXPECT_TRUE(Near(r.camera->transform().position(), rest.position, 1e-5f)) << "no frame shook";

  r.w.kvData->ToggleReduceMotion();
  c.shake(*r.cam);
  EXPECT_EQ(GainsOver(r, c.framesHeld + 4), HeldThenZero(c.gain, c.framesHeld, c.framesHeld + 4));
}

// The durations follow from the frame counts: 0.15 s ends on frame 10 and holds 9, 0.25 s ends on
// frame 16 and holds 15, 0.5 s ends on frame 32 and holds 31. The obstacle case passes its numbers
// directly and must match the heavy preset.
INSTANTIATE_TEST_SUITE_P(
    Cam, CamShakes,
    ::testing::Values(PresetCase{"Light", [](Cam& c) { c.ShakeCamLight(); }, 1.5f, 9},
                      PresetCase{"Heavy", [](Cam& c) { c.ShakeCamHeavy(); }, 3.5f, 15},
                      PresetCase{"ObstacleExplosion", [](Cam& c) { c.CamShake(3.5f, 0.25f); }, 3.5f, 15},
                      PresetCase{"Custom", [](Cam& c) { c.CamShake(0.75f, 0.5f); }, 0.75f, 31}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

// A timer left over from the first shake would clear the gain too early. In the heavy pair, 6 of
// the first shake's 16 frames have passed, so its end would fall on the 10th frame after the
// second call, where the gain must still be 3.5. Twenty frames are watched, which covers the end
// of both shakes.
TEST(Cam, AShakeDuringAShakeReplacesItsAmplitudeAndTime) {
  struct Case {
    const char* name;
    std::function<void(Cam&)> first;
    int framesBetween;
    std::function<void(Cam&)> second;
    float gain;
    int framesHeldAfterSecond;
  };
  const Case cases[] = {
      // About 0.1 s apart: one shake that ends 0.25 s after the second, not after the first.
      {"HeavyThenHeavy", [](Cam& c) { c.ShakeCamHeavy(); }, 6, [](Cam& c) { c.ShakeCamHeavy(); }, 3.5f, 15},
      // A light shake cuts a heavy one short.
      {"HeavyThenLight", [](Cam& c) { c.ShakeCamHeavy(); }, 3, [](Cam& c) { c.ShakeCamLight(); }, 1.5f, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CamWorld r;
    r.Step();
    c.first(*r.cam);
    r.Step(c.framesBetween);
    c.second(*r.cam);
    EXPECT_EQ(GainsOver(r, 20), HeldThenZero(c.gain, c.framesHeldAfterSecond, 20));
  }
}

TEST(Cam, TheShakeRunsOnGameTime) {
  CamWorld r;
  r.Step();
  r.cam->ShakeCamHeavy();
  Time::SetTimeScale(0);  // an advert on screen
  // Forty frames of real time would be 0.625 s, well past the shake's 0.25 s. At time scale zero
  // none of it counts, so all 15 held frames are still to come once the scale is back at 1.
  r.Step(40);
  EXPECT_EQ(r.noise->amplitudeGain, 3.5f);
  Time::SetTimeScale(1);
  EXPECT_EQ(GainsOver(r, 18), HeldThenZero(3.5f, 15, 18));
}

// The gain rises even when the follow camera is not on screen. The scene camera must not move at
// all, so its position and rotation are compared exactly and on each frame, not just at the end.
TEST(Cam, AShakeWhileTheDnaViewIsLiveMovesOnlyTheFollowCamera) {
  CamWorld r;
  r.Step(2);
  ASSERT_EQ(r.brain->liveCamera(), r.dna);
  const Vec3 position = r.camera->transform().position();
  const Quat rotation = r.camera->transform().rotation();
  r.cam->ShakeCamHeavy();
  float followOffset = 0;
  // Eight frames stay inside the 15 the heavy shake holds, so the gain checked after the loop is
  // still 3.5.
  for (int i = 0; i < 8; ++i) {
    r.Step();
    EXPECT_EQ(r.camera->transform().position(), position);
    EXPECT_EQ(r.camera->transform().rotation(), rotation);
    // The noise is visible as the difference between the camera's computed state and its
    // transform, so the shake does not push the object itself away from its place.
    followOffset =
        std::max(followOffset, glm::length(r.follow->state().position - r.follow->transform().position()));
  }
  EXPECT_EQ(r.noise->amplitudeGain, 3.5f);
  EXPECT_GT(followOffset, 0.01f);
}

// ---- The rig in the main scene ----------------------------------------------------------------

TEST(Cam, TheMainSceneRigShowsTheStrandThenFramesTheFollowTarget) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  ASSERT_FALSE(LoadScene("Main", world.scene()).empty());
  world.Step(3);
  // Loading and the first frames must leave no log line that names the scene file or comes from
  // the rig, which would point to a problem in the authored data.
  for (const std::string& line : world.log()) {
    EXPECT_EQ(line.find("Main.json"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Cam]"), std::string::npos) << line;
  }
  Cam* cam = KVBehaviour::CAM.Get();
  ASSERT_TRUE(cam);
  // The links are asserted before use because the lines below dereference them.
  ASSERT_TRUE(cam->kvCamera && cam->vCamDna && cam->vCamFollow);
  Camera* camera = cam->kvCamera.Get();
  auto* brain = camera->sceneObject().GetComponent<CameraBrain>();
  ASSERT_TRUE(brain);
  EXPECT_EQ(brain->liveCamera(), cam->vCamDna.Get());
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  auto* body = cam->vCamFollow->sceneObject().GetComponent<FramingBody>();
  auto* noise = cam->vCamFollow->sceneObject().GetComponent<PerlinNoise>();
  ASSERT_TRUE(body && noise);
  EXPECT_EQ(body->xDamping + body->yDamping + body->zDamping, 0);
  EXPECT_EQ(noise->amplitudeGain, 0) << "the follow view is still between shakes";
  EXPECT_GT(cam->dezoomStep, body->cameraDistance) << "DeZoom moves the camera out";

  cam->SetCamFollow();
  cam->SetCamOnSkyboxMode();
  // Three seconds let the scene's own blend finish, and the check on isBlending below confirms
  // that they were enough.
  world.StepSeconds(3);
  EXPECT_EQ(brain->liveCamera(), cam->vCamFollow.Get());
  EXPECT_FALSE(brain->isBlending());
  ASSERT_TRUE(cam->vCamFollow->follow);
  const Vec3 seen = camera->WorldToViewportPoint(cam->vCamFollow->follow->position());
  // A viewport point has the screen position in x and y and the depth in z. The target must
  // therefore appear at the authored screen position and exactly cameraDistance in front of the
  // camera.
  EXPECT_TRUE(Near(seen, Vec3(body->screenX, body->screenY, body->cameraDistance), 1e-3f));
}

}  // namespace
