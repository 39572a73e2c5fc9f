#pragma once
// RaceWorld: the frame's singletons, the camera rig, the in-game menu's joystick, the summon
// manager with its current dinosaur and the player's movement controller on a rigid body over
// a flat ground, built in code the way the main scene lays them out. The game is left in
// Playing with the controller idle; each test starts the run it needs.

#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/view/camera.h"
#include "platform/view/camera_brain.h"
#include "platform/view/virtual_camera.h"
#include "presentation/menu_game.h"
#include "run/cam.h"
#include "run/dino_behavior_controller.h"
#include "run/joystick.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace race_test {

inline constexpr float kFrame = 1.0f / 50.0f;  // one fixed step per frame
inline constexpr int kPlayerLayer = 8;

/// Refreshes the walking direction every frame, as the controller's own frame step does.
class DirectionPump : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestDirectionPump";
  game::MvtController* controller = nullptr;
  void OnUpdate() override {
    if (controller) controller->InnerMvtControl();
  }
};

/// Records the tag of every collider that reaches the player's object through a trigger.
class ContactProbe : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestContactProbe";
  std::vector<std::string> tags;
  std::vector<std::string> names;  // of the objects met, in the same order
  void OnTriggerEnter(platform::Collider& other) override {
    tags.push_back(other.sceneObject().tag);
    names.push_back(other.sceneObject().name);
  }
  /// The first object tagged `tag` that was met, or "".
  std::string First(const std::string& tag) const {
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (tags[i] == tag) return names[i];
    return "";
  }
  int Count(const std::string& tag) const {
    int n = 0;
    for (const auto& t : tags) n += t == tag ? 1 : 0;
    return n;
  }
};

struct RaceWorld {
  game_test::GameWorld w;
  platform::Camera* camera = nullptr;
  platform::VirtualCamera* follow = nullptr;
  platform::VirtualCamera* dnaView = nullptr;
  platform::PerlinNoise* noise = nullptr;
  game::Cam* cam = nullptr;
  game::MenuGame* menu = nullptr;
  game::Joystick* stick = nullptr;
  game::SummonManager* summon = nullptr;
  game::Player* player = nullptr;
  platform::SceneObject* body = nullptr;  // "Player/MvtController"
  platform::Rigidbody* rb = nullptr;
  game::MvtController* mc = nullptr;
  game::DinoBehaviorController* behaviour = nullptr;
  ContactProbe* probe = nullptr;
  game::Dino* dino = nullptr;

  explicit RaceWorld(float groundLength = 400) {
    using namespace platform;
    w.content.WriteMaps(1);
    w.Build(true);

    if (groundLength > 0) {  // none under a shipped course, which brings its own
      SceneObject* ground = w.world.Create("Ground");
      ground->SetLayer(10);
      ground->transform().SetPosition({0, -0.5f, groundLength / 2 - 20});
      ground->AddComponent<BoxCollider>()->size = {400, 1, groundLength};
    }

    SceneObject* rig = w.world.Create("Rig");
    rig->SetActive(false);
    SceneObject* main = w.world.Create("MainCamera", &rig->transform());
    camera = main->AddComponent<Camera>();
    main->AddComponent<CameraBrain>();
    SceneObject* followObject = w.world.Create("VCamFollow", &rig->transform());
    follow = followObject->AddComponent<VirtualCamera>();
    followObject->AddComponent<FramingBody>();
    noise = followObject->AddComponent<PerlinNoise>();
    noise->amplitudeGain = 0;
    SceneObject* dnaObject = w.world.Create("VCamDna", &rig->transform());
    dnaView = dnaObject->AddComponent<VirtualCamera>();
    cam = rig->AddComponent<game::Cam>();
    cam->kvCamera = camera;
    cam->vCamFollow = follow;
    cam->vCamDna = dnaView;
    rig->SetActive(true);

    SceneObject* menuObject = w.world.Create("MenuGame");
    menu = menuObject->AddComponent<game::MenuGame>();
    stick = w.world.Create("Joystick", &menuObject->transform())->AddComponent<game::Joystick>();
    menu->joystick = stick;
    w.game->menuGame = menu;

    SceneObject* summonObject = w.world.Create("Summon");
    summon = summonObject->AddComponent<game::SummonManager>();
    w.game->summonManager = summon;

    SceneObject* playerObject = w.world.Create("Player");
    playerObject->SetActive(false);
    body = w.world.Create("MvtController", &playerObject->transform());
    body->tag = "Player";
    body->SetLayer(kPlayerLayer);
    body->transform().SetPosition({0, 0.5f, 0});
    auto* box = body->AddComponent<BoxCollider>();
    box->size = {1, 1, 1};
    rb = body->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    behaviour = body->AddComponent<game::DinoBehaviorController>();
    mc = body->AddComponent<game::MvtController>();
    mc->useInnerControl = true;
    mc->sensibilityX = 100;
    mc->sensibilityY = 100;
    mc->clampMultiplier = 0.5f;
    body->AddComponent<DirectionPump>()->controller = mc;
    probe = body->AddComponent<ContactProbe>();
    w.world.Create("DnaSpawn", &playerObject->transform());
    player = playerObject->AddComponent<game::Player>();
    player->playerMvtController = mc;
    player->dinoBehaviorController = behaviour;
    player->availableColors = {Color::White(), Color::White(), Color::White(), Color::White(),
                               Color::White()};
    playerObject->SetActive(true);
    // The player registers itself once its creation hook is written; until then the fixture
    // fills the registry entry the same way.
    game::KVBehaviour::PLAYER = player;

    Step();  // start steps: the game enters Home
    w.game->SetState(game::States::Playing);
    Step(2);  // the level's own start step has run
    // The summon comes after the level start, which clears away the previous run's body; a
    // dinosaur placed before it would be thrown out with the Trash.
    NewDino();
  }

  /// A freshly summoned dinosaur under the controller.
  game::Dino* NewDino() {
    platform::SceneObject* dinoObject = w.world.Create("Dino", &body->transform());
    dino = dinoObject->AddComponent<game::Dino>();
    summon->currentDino = dino;
    return dino;
  }

  /// A shipped course as the level: its start resets the player, then a dinosaur of `type` is
  /// summoned, with the controller tuned as the main scene tunes it.
  platform::SceneObject* StartCourse(const std::string& path, game::DinoType type, float speed,
                                     bool breaker = false) {
    platform::SceneObject* course = Place(path, {0, 0, 0});
    if (!course) return nullptr;
    Step();  // the level's start step
    mc->autoForward = true;
    mc->sensibilityX = 40;
    mc->sensibilityY = 40;
    mc->clampMultiplier = 1.2f;
    mc->switchJumpForce = 6;
    mc->planeJumpMultiplier = 1;
    mc->switchForceMode = platform::ForceMode::VelocityChange;
    NewDino();
    dino->dinoType = type;
    dino->canDestroyWall = breaker;
    dino->dino_Speed = speed;
    return course;
  }

  /// The race button: the dinosaur's stats to the controllers, and the run starts.
  void Race() {
    player->SetDinoToPlayer();
    player->SetPlayerAlive();
  }

  /// The run as the race button starts it: alive, moving, at `speed`.
  void Run(game::DinoType type, float speed = 10) {
    dino->dinoType = type;
    mc->speedPlayer = speed;
    mc->SetBaseSpeed(speed);
    player->isAlive = true;
    mc->canMove = true;
  }

  /// A course piece from the shipped content at `at`.
  platform::SceneObject* Place(const std::string& path, platform::Vec3 at) {
    game_test::UseShippedContent();
    platform::RegisterAllComponents();
    const platform::SceneObject* tpl = platform::Resources::Load<platform::SceneObject>(path);
    if (!tpl) return nullptr;
    return w.scene().Instantiate(*tpl, nullptr, at, platform::Quat{1, 0, 0, 0});
  }

  /// A plain falling box at `at`: a body on the course that is not the player.
  platform::SceneObject* DropCrate(platform::Vec3 at) {
    platform::SceneObject* crate = w.world.Create("Crate");
    crate->transform().SetPosition(at);
    crate->AddComponent<platform::BoxCollider>();
    crate->AddComponent<platform::Rigidbody>();
    return crate;
  }

  /// Turns the view: the brain copies the live virtual camera onto the scene camera every frame,
  /// so the virtual cameras turn with it.
  void AimCamera(platform::Vec3 eulerDegrees) {
    const platform::Quat q = platform::QuatFromEuler(eulerDegrees);
    camera->transform().SetRotation(q);
    follow->transform().SetRotation(q);
    dnaView->transform().SetRotation(q);
  }

  void Step(int frames = 1) { w.world.Step(frames, kFrame); }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
  platform::Vec3 Position() const { return body->transform().position(); }
  float Yaw() const { return body->transform().eulerAngles().y; }
};

}  // namespace race_test
