/*
 * Builds the scene the DNA painting tests run in and moves a finger across it. The constructor
 * registers component types, writes content, builds the game, adds player, camera, input and
 * strand by hand, then steps one frame so that the start hooks have run. Tests turn world points
 * into pixels with ScreenOf and pass them to Drag and Lift, which queue pointer events and let
 * frames carry them to the input.
 */
#include "dna/dna_world.h"

#include <functional>

#include "dna/dna_components.h"
#include "effects/vfx_manager.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/core/scene.h"
#include "platform/fx/fx_module.h"
#include "platform/physics/register_physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "presentation/presentation_components.h"

using namespace platform;
using namespace game;

namespace dna_test {

const std::vector<Color> kPalette = {{0, 0.447f, 0.698f, 1},
                                     {0.941f, 0.894f, 0.259f, 1},
                                     {0.8f, 0.475f, 0.655f, 1},
                                     {0.337f, 0.706f, 0.914f, 1},
                                     {0.835f, 0.369f, 0, 1}};
const Color kGrey{0.62f, 0.62f, 0.62f, 1};

DnaWorld::DnaWorld(int ballCount, Vec3 ballScale,
                   const std::function<void(game_test::GameWorld&)>& beforeBuild) {
  // Registered before any content is read, because the JSON below names its component types as
  // strings.
  AddComponentRegistration(&RegisterRenderComponents);
  AddComponentRegistration(&RegisterFxComponents);
  AddComponentRegistration(&RegisterPhysicsComponents);
  AddComponentRegistration(&RegisterPresentationComponents);
  AddComponentRegistration(&RegisterDnaComponents);
  w.content.WriteMaps(1);
  w.content.Write("Resources/Effects/Storm.json",
                  R"({"name": "Storm", "components": [{"type": "ParticleSystem", "playOnAwake": false}]})");
  w.content.Write("Resources/Effects/MagicExplosion.json", R"({"name": "MagicExplosion"})");
  if (beforeBuild) beforeBuild(w);
  w.Build();
  SceneObject* vfx = ReadPrefabText(R"({"name": "Vfx", "components": [{"type": "VfxManager",
      "prefabs": [{"name": "Storm", "prefab": "@Effects/Storm"},
                  {"name": "MagicExplosion", "prefab": "@Effects/MagicExplosion"}]}]})",
                                    w.scene());
  w.game->vfxManager = vfx->GetComponent<VfxManager>();

  SceneObject* p = w.world.Create("Player");
  player = p->AddComponent<Player>();
  player->availableColors = kPalette;
  player->currentColor = kPalette[0];
  KVBehaviour::PLAYER = player;

  SceneObject* view = w.world.Create("MainCamera");
  view->transform().SetPosition({0, 0, -10});
  camera = view->AddComponent<Camera>();
  camera->orthographic = true;
  camera->clearFlags = CameraClearFlags::SolidColor;
  SceneObject* rig = w.world.Create("Cam");
  // The rig sleeps while Cam is added, so kvCamera is already set when activation runs its hooks.
  rig->SetActive(false);
  cam = rig->AddComponent<Cam>();
  cam->kvCamera = camera;
  rig->SetActive(true);
  camera->orthographic = false;  // a perspective DNA view, as authored

  SceneObject* in = w.world.Create("Input");
  input = in->AddComponent<InputController>();
  input->canClick = true;
  // A mask holds one bit per layer: layer 9 gives 1 << 9 = 512. The balls below must be on the
  // same layer to be hit.
  input->collidables = LayerMask{1 << kDnaBallLayer};
  w.game->inputController = input;

  SceneObject* strand = w.world.Create("DnaSeq");
  strand->SetActive(false);  // the balls are there before the strand's hooks run
  dna = strand->AddComponent<Dna>();
  dna->canRotate = false;
  dna->highlightUnslectedColor = Color::White();
  for (int i = 0; i < ballCount; ++i) {
    SceneObject* b = w.world.Create("Ball" + std::to_string(i), &strand->transform());
    b->tag = "DnaBall";
    b->SetLayer(kDnaBallLayer);
    // Centres the row on x = 0: four balls stand at -1.5, -0.5, 0.5 and 1.5, a single one at 0.
    b->transform().SetLocalPosition({static_cast<float>(i) - 0.5f * static_cast<float>(ballCount - 1), 0, 0});
    b->transform().SetLocalScale(ballScale);
    b->AddComponent<SphereCollider>()->radius = 0.5f;
    b->AddComponent<MeshRenderer>();
    DnaBall* ball = b->AddComponent<DnaBall>();
    ball->innerColor = kGrey;
    balls.push_back(ball);
  }
  strand->SetActive(true);
  Step();  // the starts: Game writes Home, the strand collects its balls, the input its drag
}

Vec2 DnaWorld::ScreenOf(const Vec3& p) const {
  // The depth is dropped, so points along one line of sight share a pixel.
  const Vec3 s = camera->WorldToScreenPoint(p);
  return {s.x, s.y};
}

Vec2 DnaWorld::ScreenOf(const DnaBall& b) const {
  return ScreenOf(b.transform().position());
}

// Each event gets its own frame, so the input meets the positions one at a time: two points in
// `to` take three frames. An empty `to` is a plain press.
void DnaWorld::Drag(Vec2 from, const std::vector<Vec2>& to) {
  w.world.PointerDown(from.x, from.y);
  Step();
  for (const Vec2& p : to) {
    w.world.PointerMove(p.x, p.y);
    Step();
  }
}

void DnaWorld::Lift(Vec2 at) {
  w.world.PointerUp(at.x, at.y);
  Step();
}

// Walks down from the scene roots. Inactive objects count, while those already marked destroyed
// but still in the tree do not.
int DnaWorld::CountObjects(const std::string& name) {
  int n = 0;
  // A std::function rather than auto, because the lambda calls itself by name.
  std::function<void(const Transform&)> walk = [&](const Transform& t) {
    if (t.sceneObject().name == name && !t.sceneObject().destroyed()) ++n;
    for (const Transform* c : t.children()) walk(*c);
  };
  for (const SceneObject* r : w.world.scene().roots()) walk(r->transform());
  return n;
}

}  // namespace dna_test
