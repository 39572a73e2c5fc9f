/*
 * Shows the whole roster as a grid of cards, with a 3D model placed behind each card's window.
 * Display builds the cards, fills them from the stored data and the recipe book, then spawns the
 * models; each step uses what the one before left in _cards and _found. Cards, found flags and
 * models are matched by roster index. OnLateUpdate then keeps every model aligned with its window,
 * and OnDisable removes the models while the cards stay for the next opening.
 */
#include "presentation/menu_collection.h"

#include <algorithm>

#include "base/data_manager.h"
#include "frame/game.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/view/camera.h"
#include "presentation/collection_card.h"
#include "presentation/menu_step.h"
#include "presentation/setting_manager.h"
#include "presentation/summon_reveal.h"
#include "publisher/kv_manager.h"
#include "publisher/text_pattern.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/dino_model.h"
#include "summon/summon_manager.h"

namespace game {

void MenuCollection::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bClose", bClose);
  Field(v, "tCount", tCount);
  Field(v, "grid", grid);
  Field(v, "cardTemplate", cardTemplate);
  Field(v, "columns", columns);
  Field(v, "cellSize", cellSize);
  Field(v, "spacing", spacing);
  Field(v, "symbols", symbols);
  Field(v, "modelDepth", modelDepth);
  Field(v, "backdropGap", backdropGap);
  Field(v, "modelFill", modelFill);
  Field(v, "turnSpeed", turnSpeed);
  Field(v, "silhouetteColor", silhouetteColor);
  Field(v, "backdropColor", backdropColor);
}

void MenuCollection::CheckContent(platform::ContentChecks& checks) const {
  if (!cardTemplate || !cardTemplate->GetComponent<CollectionCard>())
    checks.Error("cardTemplate", "expected a template with a CollectionCard on its root");
  if (columns < 1) checks.Error("columns", "expected at least one column, got " + std::to_string(columns));
  // The symbols are looked up by palette slot, so their order must be that of the player's
  // colours.
  if (symbols.size() != Player::PALETTE_SLOTS)
    checks.Error("symbols",
                 "expected one symbol per palette slot (" + std::to_string(Player::PALETTE_SLOTS) + ")");
  // Written as a negated comparison so that a depth that is not a number is reported too.
  if (!(modelDepth > 0.0f) || backdropGap < 0.0f)
    checks.Error("modelDepth", "expected a depth above 0 and a backdrop gap of at least 0");
}

std::vector<std::string> MenuCollection::RosterNames(const SummonManager* summon) {
  std::vector<std::string> names;
  if (!summon) return names;
  // An empty roster entry gives an empty name instead of being skipped, so that a name's index is
  // still its roster index.
  for (const auto& d : summon->allDinos) names.push_back(d ? d->dinoName : std::string());
  return names;
}

// These are the names of the scene objects, not the displayed names: recipes are looked up by
// them, whereas the stored finds go by dinoName.
std::vector<std::string> MenuCollection::RosterTemplates(const SummonManager* summon) {
  std::vector<std::string> names;
  if (!summon) return names;
  for (const auto& d : summon->allDinos) names.push_back(d ? d->sceneObject().name : std::string());
  return names;
}

SummonManager* MenuCollection::Summon() const {
  const Game* g = game().Get();
  return g ? g->summonManager.Get() : nullptr;
}

std::string MenuCollection::Say(const std::string& key) const {
  return KVManager::Text(kvManager().Get(), key);
}

void MenuCollection::OnStart() {
  OnMenuPress(bClose.Get(), *this, [this] { Hide(); });
}

void MenuCollection::OnUpdate() {
  if (BackPressed(*this)) Hide();
}

void MenuCollection::OnDisable() {
  // The models hang under an object of their own in the scene, not under this menu, so switching
  // the menu off would leave them standing.
  RemoveModels();
  KVBehaviour::OnDisable();
}

void MenuCollection::Display() {
  const Game* g = game().Get();
  if (AMenu* home = g ? g->menuHome.Get() : nullptr) home->sceneObject().SetActive(false);
  AMenu::Display();
  // The turning angle is counted from this moment, so each opening starts with the models side on.
  _openedAt = platform::Time::time();
  BuildCards();
  FillCards();
  SpawnModels();
}

void MenuCollection::Hide() {
  AMenu::Hide();
  const Game* g = game().Get();
  // Home again, as it was when the collection opened; any other screen by then keeps its own.
  if (AMenu* home = g ? g->menuHome.Get() : nullptr; home && g->state() == States::Home) home->Display();
}

void MenuCollection::BuildCards() {
  // The recipes are loaded at the first opening and kept for the later ones.
  if (!_bookRead) {
    _book = RecipeBook::Load();
    _bookRead = true;
  }
  platform::RectTransform* parent = grid.Get();
  const std::vector<std::string> names = RosterTemplates(Summon());
  // Cards are reused as long as their number matches the roster. FillCards rewrites their contents
  // at each opening, so only a change in number calls for new ones.
  if (!parent || !cardTemplate || _cards.size() == names.size()) return;
  for (const auto& card : _cards)
    if (card) scene().Destroy(&card->sceneObject());
  _cards.clear();
  // At least one column, as the count divides the index below.
  const int cols = std::max(1, columns);
  for (std::size_t i = 0; i < names.size(); ++i) {
    platform::SceneObject* copy = scene().Instantiate(*cardTemplate, &parent->transform());
    CollectionCard* card = copy ? copy->GetComponent<CollectionCard>() : nullptr;
    if (!card) continue;
    copy->name = "Card" + std::to_string(i);
    if (platform::RectTransform* rt = platform::RectTransform::Of(&copy->transform())) {
      const auto col = static_cast<float>(static_cast<int>(i) % cols);
      const auto row = static_cast<float>(static_cast<int>(i) / cols);
      // With 3 columns, index 7 falls in column 1, row 2. For cells of 200 with a spacing of 10
      // that is x = 210, y = -420; y is negative because rows run downwards.
      rt->SetLayout({0, 1}, {0, 1}, {0, 1}, {col * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)},
                    cellSize);
    }
    _cards.push_back(card);
  }
}

void MenuCollection::FillCards() {
  const SummonManager* summon = Summon();
  DataManager* data = dataManager().Get();
  const Player* p = player().Get();
  const std::vector<std::string> names = RosterTemplates(summon);
  // Reset for the whole roster, so that SpawnModels and PlaceModels can read an entry's flag by
  // the same index.
  _found.assign(names.size(), false);
  for (std::size_t i = 0; i < names.size() && summon; ++i) {
    const Dino* dino = summon->allDinos[i].Get();
    CardFace face;
    // An empty roster entry has no number of its own and takes its place in the list, counted from
    // 1.
    face.number = dino ? dino->dinoInventoryIndex : static_cast<int>(i) + 1;
    face.name = dino ? dino->dinoName : names[i];
    if (data && dino) {
      face.found = data->IsDinoFound(dino->dinoName);
      face.skins = data->GetSkinsSeen(dino->dinoName);
    }
    _found[i] = face.found;
    if (dino) {
      // In the words of the summon's reveal: the kind, and the stat it is strongest in.
      face.kind = Say(SummonReveal::KindKey(*dino));
      face.goodAt = FillPattern(Say("GOOD_AT"), {Say(SummonReveal::StrengthKey(*dino))});
    }
    // A slot out of range leaves the symbol or colour at its default. A negative slot becomes a
    // huge unsigned number and fails the same bounds checks.
    auto paintOf = [&](int slot, int balls) {
      CardFace::Paint paint;
      const auto s = static_cast<std::size_t>(slot);
      if (s < symbols.size()) paint.symbol = symbols[s];
      if (p && s < p->availableColors.size()) paint.color = p->availableColors[s];
      paint.balls = balls;
      return paint;
    };
    if (const Recipe* recipe = _book.Find(names[i])) {
      for (int slot : recipe->PaintedSlots())
        face.paint.push_back(paintOf(slot, recipe->balls[static_cast<std::size_t>(slot)]));
      // The 0 balls make the card show the hint's symbol without a count.
      face.hint = paintOf(recipe->hintSlot, 0);
      face.hintText = FillPattern(Say("COLLECTION_HINT"), {Say(SummonReveal::StatKey(recipe->hintSlot))});
    }
    if (i < _cards.size())
      if (CollectionCard* card = _cards[i].Get()) card->Show(face);
  }
  if (platform::Text* t = tCount.Get()) t->text = CountText();
}

// Counts from the stored data rather than from _found, which is filled only when the collection
// opens; CollectionButton needs the number before that. Without a data manager the count is 0.
std::string MenuCollection::CountText() const {
  const std::vector<std::string> names = RosterNames(Summon());
  DataManager* data = dataManager().Get();
  const int found = data ? data->CountFound(names) : 0;
  return FillPattern(Say("DINO_NUMBER"), {std::to_string(found), std::to_string(names.size())});
}

void MenuCollection::SpawnModels() {
  // Displaying the menu twice in a row must not leave two sets of models.
  RemoveModels();
  const SummonManager* summon = Summon();
  if (!summon) return;
  platform::SceneObject* world = scene().CreateObject("CollectionModels");
  // Built inactive, so that no hook of a copy runs before it is made a model to look at.
  world->SetActive(false);
  _world = world;
  platform::SceneObject* backdrop = scene().CreateObject("Backdrop", &world->transform());
  auto* wall = backdrop->AddComponent<platform::MeshRenderer>();
  wall->SetBuiltinMesh("Cube");
  auto wallMaterial = std::make_shared<platform::Material>("Unlit/Color");
  wallMaterial->SetColor(backdropColor);
  wall->SetMaterial(wallMaterial);
  _backdrop = backdrop;
  // All three lists have one place per roster entry, also for entries without a model. The default
  // extent of 1 keeps the scaling in PlaceModels defined for a model that has no mesh.
  _models.assign(summon->allDinos.size(), nullptr);
  _extent.assign(summon->allDinos.size(), platform::Vec3(1.0f));
  _centre.assign(summon->allDinos.size(), platform::Vec3(0.0f));
  for (std::size_t i = 0; i < summon->allDinos.size(); ++i) {
    const Dino* dino = summon->allDinos[i].Get();
    if (!dino) continue;
    platform::SceneObject* model = SpawnDinoModel(scene(), *dino, world->transform());
    if (!model) continue;
    const bool found = i < _found.size() && _found[i];
    int skin = 0;
    if (DataManager* data = dataManager().Get()) {
      // Picks the lowest skin seen: seen = 6 (binary 110) stops at skin 1. With nothing seen it
      // stays at skin 0, and it never goes past skin 2.
      const int seen = data->GetSkinsSeen(dino->dinoName);
      while (skin < 2 && seen != 0 && !((seen >> skin) & 1)) ++skin;
    }
    for (platform::SkinnedMeshRenderer* r :
         model->GetComponentsInChildren<platform::SkinnedMeshRenderer>(true)) {
      if (const platform::Mesh* mesh = r->mesh.Get()) {
        // The small minimum keeps a flat mesh from causing a division by zero when PlaceModels
        // fits it to the window.
        _extent[i] = glm::max(mesh->boundsMax - mesh->boundsMin, platform::Vec3(1e-3f));
        _centre[i] = (mesh->boundsMax + mesh->boundsMin) * 0.5f;
      }
      platform::Material* m = r->material();
      if (!m) continue;
      if (found) {
        const auto s = static_cast<std::size_t>(skin);
        // When the skin has no texture, the material keeps the one it came with.
        if (s < dino->skin.size() && dino->skin[s]) m->SetMainTexture(dino->skin[s].Shared());
      } else {
        // A silhouette: flat and dark, no skin to give the colours away.
        m->SetShader("Unlit/Color");
        m->SetMainTexture(nullptr);
        m->SetColor(silhouetteColor);
      }
    }
    _models[i] = model;
  }
  // Placed while still inactive, so that the models do not first appear at their spawn positions.
  PlaceModels();
  world->SetActive(true);
}

void MenuCollection::RemoveModels() {
  if (platform::SceneObject* world = _world.Get()) scene().Destroy(world);
  _world = nullptr;
  _backdrop = nullptr;
  // PlaceModels loops over _models, so clearing it is enough; the old extents and centres are not
  // read again before SpawnModels refills them.
  _models.clear();
}

void MenuCollection::OnLateUpdate() {
  // Done late in the frame, after the regular updates may have moved the camera or the cards.
  PlaceModels();
}

void MenuCollection::PlaceModels() {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera || !_world) return;
  const platform::Vec2 pixels = camera->pixelSize();
  if (pixels.y <= 0) return;
  const platform::Quat view = camera->transform().rotation();
  // World units per screen pixel at the models' depth. A half height of 5 on a screen 1000 pixels
  // high gives 2 * 5 / 1000 = 0.01.
  const float perPixel = 2.0f * camera->HalfHeightAt(modelDepth) / pixels.y;
  if (platform::SceneObject* backdrop = _backdrop.Get()) {
    const float depth = modelDepth + backdropGap;
    // Twice the half height would just fill the view; 2.4 makes the backdrop a fifth larger, so
    // its edges stay out of sight. It stands behind the models by backdropGap.
    const float height = 2.4f * camera->HalfHeightAt(depth);
    backdrop->transform().SetPositionAndRotation(
        camera->ScreenToWorldPoint({pixels.x * 0.5f, pixels.y * 0.5f, depth}), view);
    backdrop->transform().SetLocalScale({height * camera->aspect(), height, 0.01f});
  }
  // With reduced motion the found models stand still, side on, as the silhouettes do.
  const float turned = KVManager::MotionReduced(kvManager().Get())
                           ? 0.0f
                           : static_cast<float>(platform::Time::time() - _openedAt) * turnSpeed;
  for (std::size_t i = 0; i < _models.size() && i < _cards.size(); ++i) {
    platform::SceneObject* model = _models[i].Get();
    const CollectionCard* card = _cards[i].Get();
    const platform::RectTransform* window = card ? card->window.Get() : nullptr;
    if (!model || !window) continue;
    // Under the overlay canvas, world coordinates are screen pixels.
    const auto corners = window->GetWorldCorners();
    // Taking the smallest and largest coordinates gives the window's box whatever order the
    // corners come in.
    platform::Vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) {
      lo = glm::min(lo, platform::Vec2(c));
      hi = glm::max(hi, platform::Vec2(c));
    }
    const platform::Vec2 size = (hi - lo) * perPixel;
    const platform::Vec3 extent = _extent[i];
    // The tighter of height and width decides. A window of 2 by 1.5 units and an extent of (1, 2,
    // 4) give min(0.75, 0.5) = 0.5, times modelFill. The longer horizontal side is used at every
    // angle, so a turning model does not change size.
    const float scale = modelFill * std::min(size.y / extent.y, size.x / std::max(extent.x, extent.z));
    // Side on, snout to the right; a found entry turns.
    const float angle = 90.0f + (i < _found.size() && _found[i] ? turned : 0.0f);
    // The turn is applied within the camera's own rotation, so the models look side on wherever
    // the camera points.
    const platform::Quat rotation = view * glm::angleAxis(glm::radians(angle), platform::Vec3(0, 1, 0));
    const platform::Vec2 middle = (lo + hi) * 0.5f;
    const platform::Vec3 target = camera->ScreenToWorldPoint({middle.x, middle.y, modelDepth});
    // A mesh's centre need not be at its origin. Subtracting the scaled and rotated centre puts
    // the middle of the model on the target: with a centre of (0, 1, 0) and a scale of 0.5, the
    // origin lands half a unit below it.
    model->transform().SetPositionAndRotation(target - rotation * (_centre[i] * scale), rotation);
    model->transform().SetLocalScale(platform::Vec3(scale));
  }
}

}  // namespace game
