/*
 * Turns the painted strand into a dinosaur standing in the scene. The strand's colours become a
 * key of palette slots and shares, the key is matched against the roster, and the chosen template
 * is instantiated and kept in currentDino, which the name and index texts read afterwards. A
 * forced roster entry can bypass the matching, and a nearest-score choice stands in when the
 * matching offers none. The content check tests the same roster beforehand for bad indexes,
 * unknown decors and entries that cannot be reached. Matching returns roster templates, while
 * currentDino is set to a spawned instance, so the two must not be mixed up.
 */
#include "summon/summon_manager.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "base/game_flow.h"
#include "base/palette_source.h"
#include "dna/dna.h"
#include "effects/vfx_manager.h"
#include "platform/content/content_checks.h"
#include "platform/content/prefab_writer.h"
#include "platform/content/resource_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "summon/dino.h"
#include "summon/summon_proof.h"

namespace game {

// The quoted names are what a visitor is given for the fields; they are separate from the C++
// identifiers, so renaming a member does not by itself change them.
void SummonManager::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "allDinos", allDinos);
  Field(v, "forceDino", forceDino);
  Field(v, "summonIndex", summonIndex);
  Field(v, "currentDna", currentDna);
  Field(v, "currentDino", currentDino);
  Field(v, "tName", tName);
  Field(v, "tIndex", tIndex);
  Field(v, "tToltalDinos", tToltalDinos);
}

namespace {

// The roster as the matching reads it; an entry whose template is gone stays in place as
// nullptr, so that indexes and ties keep their authored meaning.
std::vector<const Dino*> RosterOf(const std::vector<platform::Ref<Dino>>& allDinos) {
  std::vector<const Dino*> roster;
  roster.reserve(allDinos.size());
  for (const platform::Ref<Dino>& d : allDinos) roster.push_back(d.Get());
  return roster;
}

// Switches the whole object that carries the text. An unset reference is passed over, so any of
// the three texts may be left unassigned.
void SetShown(const platform::Ref<platform::Text>& text, bool shown) {
  if (platform::Text* t = text.Get()) t->sceneObject().SetActive(shown);
}

}  // namespace

// Converts each colour of the strand's own key to its palette slot and keeps the percentages as
// they are. The result has one share per entry of CreateKey, in the same order.
std::vector<SlotShare> SummonManager::CurrentKey() const {
  std::vector<SlotShare> key;
  const Dna* dna = currentDna.Get();
  if (!dna) return key;
  // Static so that the palette reference below has an empty list to refer to when no PaletteSource
  // is registered.
  static const std::vector<platform::Color> kNoPalette;
  const PaletteSource* p = PaletteSource::Registered();
  const std::vector<platform::Color>& palette = p ? p->Palette() : kNoPalette;
  for (const ColorPercentage& cp : dna->CreateKey())
    key.push_back({PaletteSlotIn(palette, cp.color), cp.percentage});
  return key;
}

void SummonManager::CheckContent(platform::ContentChecks& checks) const {
  if (allDinos.empty()) checks.Error("allDinos", "the roster is empty: no dinosaur can be summoned");
  // The index is checked even when forceDino is off. With 5 entries, 0 to 4 pass and 5 is
  // reported; an empty roster reports both this error and the one above.
  if (summonIndex < 0 || static_cast<std::size_t>(summonIndex) >= allDinos.size())
    checks.Error("summonIndex", "expected a roster index, 0 to " + std::to_string(allDinos.size()) +
                                    " - 1, got " + std::to_string(summonIndex));
  // Every decor an entry names is one of the effects catalogue's, where the scene holds one.
  if (const VfxManager* vfx = scene().FindComponent<VfxManager>(true)) {
    for (std::size_t i = 0; i < allDinos.size(); ++i) {
      const Dino* d = allDinos[i].Get();
      if (!d) continue;
      for (const std::string& name : d->possibleMaps) {
        if (name.empty()) continue;  // the entry's own check reports it
        // Starts again for each name, so an entry with two unknown decors gives two errors, each
        // with the entry's roster index.
        bool known = false;
        for (const Dictionary& decor : vfx->decors) known = known || decor.name == name;
        if (!known)
          checks.Error("allDinos", "entry " + std::to_string(i) + ", " + d->dinoName + ": decor \"" + name +
                                       "\" is not among the effects catalogue's decors");
      }
    }
  }
  // The proof runs on the shipped strand's ball count.
  platform::ResourceStore& store = checks.store();
  // The count is 0 both when the template cannot be loaded and when it holds no balls; either way
  // the proof goes on with the default of 16.
  int balls = StrandBallCount(store.LoadTemplate(STRAND_TEMPLATE));
  if (balls == 0) balls = DEFAULT_STRAND_BALLS;
  const std::vector<const Dino*> roster = RosterOf(allDinos);
  for (std::size_t i : UnreachedEntries(roster, balls)) {
    // Null roster entries are never among the reported indexes, which is what allows this
    // dereference.
    const Dino& d = *roster[i];
    const std::filesystem::path file =
        std::filesystem::path("Resources") / "Dinos" / (d.sceneObject().name + ".json");
    // The error shows the file's path only if that file exists under the store's root; otherwise
    // it falls back to the object's name.
    const bool known = std::filesystem::exists(store.root() / file);
    checks.Error("allDinos", "entry " + std::to_string(i) + ", " + d.dinoName + " (" +
                                 (known ? store.Display(file) : d.sceneObject().name) +
                                 "), is summoned by no painting of the " + std::to_string(balls) +
                                 " balls of the strand");
  }
}

void SummonManager::OnStart() {
  HideFinoNameAndIndex();
}

void SummonManager::OnUpdate() {
  // Development aid: the matching's log lines for the strand as it stands.
  if (platform::Input::GetKeyDown(platform::Key::Keypad0)) GetMagicDino();
}

// Matches without spawning anything or touching currentDino, so it can be called just for its log
// lines. When no entry wins but some were candidates, the outcome's remaining text is logged
// instead; with no candidates neither is.
Dino* SummonManager::MatchLogged(const std::vector<SlotShare>& key) const {
  const MatchOutcome outcome = MatchKey(RosterOf(allDinos), key);
  // The whole entry as JSON on every summon: a development line, never built when those are off.
  if (platform::Log::developmentLines()) {
    if (outcome.dino) {
      platform::LogLine("----------------------------------");
      platform::LogLine(platform::ComponentJson(*outcome.dino));
    } else if (outcome.candidates > 0) {
      platform::LogLine(outcome.remaining);
    }
  }
  // The matching works on a const view of the roster; the cast gives back the mutable pointer that
  // allDinos itself hands out.
  return const_cast<Dino*>(outcome.dino);
}

Dino* SummonManager::GetMagicDino() {
  return MatchLogged(CurrentKey());
}

// Chooses in three steps, each tried only if the one before gave nothing: the forced entry, the
// matching, the nearest score. Both early returns leave currentDino at its previous value.
void SummonManager::SpawnDino(platform::Vec3 pos, platform::Transform* parent) {
  // Read once, so that the matching, the log line and the skin all work from the same painting.
  const std::vector<SlotShare> key = CurrentKey();
  Dino* chosen = nullptr;
  if (forceDino) {
    // An index out of range and an entry whose template is gone both leave chosen null, and the
    // summon falls through to the matching.
    if (summonIndex >= 0 && static_cast<std::size_t>(summonIndex) < allDinos.size())
      chosen = allDinos[static_cast<std::size_t>(summonIndex)].Get();
    if (!chosen)
      platform::LogLine("[SummonManager] forceDino: summonIndex ", summonIndex, " is no entry of the ",
                        allDinos.size(), " in allDinos: matching instead");
  }
  if (!chosen) chosen = MatchLogged(key);
  if (!chosen) {
    // The matching offers none (no entry dominant in the first colour, or more candidates than
    // the key eliminates): the entry on the strand's own score scale comes nearest.
    const float dnaScore = currentDna ? currentDna->CalculateDnaScore() : 0.0f;
    // Without a strand the score compared is 0. A null result here ends the summon before any
    // decor or instance is made.
    chosen = const_cast<Dino*>(NearestByScore(RosterOf(allDinos), dnaScore));
    if (!chosen) {
      platform::LogLine("[SummonManager] no dinosaur in allDinos: nothing summoned");
      return;
    }
    platform::LogLine("[SummonManager] the matching offers no dinosaur: summoning ", chosen->dinoName,
                      ", the score nearest the strand's ", dnaScore);
  }
  platform::LogLine("summon: key ", DescribeKey(key), " -> ", chosen->dinoName, " #",
                    chosen->dinoInventoryIndex);

  SpawnDecorOf(*chosen);

  if (!parent)
    platform::LogLine("[SummonManager] no player movement controller: ", chosen->dinoName, " stands alone");
  platform::SceneObject* instance =
      scene().Instantiate(chosen->sceneObject(), parent, pos, platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // From here on the changes go to the instance, so the skin and a corrected dinoType do not alter
  // the roster template.
  Dino* dino = instance ? instance->GetComponent<Dino>() : nullptr;
  if (!dino) {
    platform::LogLine("[SummonManager] ", chosen->dinoName, " could not be placed: nothing summoned");
    return;
  }
  // The skin comes from the painting, before the instance's start applies it.
  if (!key.empty()) dino->bodyTexture = SkinFromKey(key);
  // Compared as a number because the field can hold a value outside the enumeration: -1, for
  // example, is logged and becomes Walk.
  const auto type = static_cast<std::int32_t>(dino->dinoType);
  if (type < 0 || type > static_cast<std::int32_t>(DinoType::Swim)) {
    platform::LogLine("[SummonManager] ", dino->dinoName, ": dinoType ", type,
                      " is none of Walk, Fly, Swim: it walks");
    dino->dinoType = DinoType::Walk;
  }
  currentDino = dino;
}

// Picks one of the entry's decors at random. Each miss is logged and returns, so a dinosaur
// without a usable decor is still summoned.
void SummonManager::SpawnDecorOf(const Dino& dino) const {
  if (dino.possibleMaps.empty()) {
    platform::LogLine("[SummonManager] ", dino.dinoName, " names no decor (possibleMaps is empty): no decor");
    return;
  }
  // The indexing below relies on Range leaving out its upper bound: with 3 names the index must be
  // 0, 1 or 2.
  const int index = platform::Random::Range(0, static_cast<int>(dino.possibleMaps.size()));
  const std::string& name = dino.possibleMaps[static_cast<std::size_t>(index)];
  const GameFlow* g = GameFlow::Registered();
  VfxManager* vfx = g ? g->Effects() : nullptr;
  if (!vfx) {
    platform::LogLine("[SummonManager] no effects catalogue: decor ", name, " not spawned");
    return;
  }
  const platform::SceneObject* decor = vfx->GetDecor(name);
  if (!decor) {
    platform::LogLine("[SummonManager] ", dino.dinoName, ": decor ", name,
                      " is not in the catalogue: no decor");
    return;
  }
  // The decor goes to the origin, not to the position SpawnDino was given.
  vfx->SpwanDecor(decor, platform::Vec3(0.0f), platform::Quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
}

// Call it after SpawnDino. Without a current dinosaur the texts still appear, with whatever they
// held before. The text of tToltalDinos is only shown, not written.
void SummonManager::ShowDinoNameAndIndex() {
  SetShown(tName, true);
  SetShown(tIndex, true);
  SetShown(tToltalDinos, true);
  const Dino* dino = currentDino.Get();
  if (!dino) return;
  if (platform::Text* t = tName.Get()) t->text = dino->dinoName;
  if (platform::Text* t = tIndex.Get()) t->text = std::to_string(dino->dinoInventoryIndex);
}

void SummonManager::HideFinoNameAndIndex() {
  SetShown(tName, false);
  SetShown(tIndex, false);
  SetShown(tToltalDinos, false);
}

// Changes the caller's key in place and returns that same key. Repeated calls add up: a share of
// 50 becomes 40, then 32.
std::vector<ColorPercentage>& SummonManager::AdjustNerfKey(std::vector<ColorPercentage>& key) {
  for (ColorPercentage& cp : key) cp.percentage /= 1.25f;
  return key;
}

// Keeps roster order, and the limit is inclusive: for a share of 40, skill values of 40 and 55
// qualify and 39 does not. The result may be empty.
std::vector<platform::Ref<Dino>> SummonManager::GetEligibleDinos(const ColorPercentage& cp) const {
  std::vector<platform::Ref<Dino>> out;
  for (const platform::Ref<Dino>& d : allDinos)
    if (d && d->SkillValueToCompare(cp.color) >= cp.percentage) out.push_back(d);
  return out;
}

bool SummonManager::IsBestDino(const std::vector<platform::Ref<Dino>>& selectedDinos,
                               const ColorPercentage& cp) const {
  const platform::Ref<Dino>* best = nullptr;
  float bestDistance = 0;
  for (const platform::Ref<Dino>& d : selectedDinos) {
    // A destroyed entry has no profile to compare; it can only lose.
    if (!d) continue;
    const float distance = std::fabs(d->SkillValueToCompare(cp.color) - cp.percentage);
    if (!best || distance < bestDistance) {
      best = &d;
      bestDistance = distance;
    }
  }
  return best && best->Get();
}

// The empty roster is handled first because there would be no index to draw. The result can also
// be nullptr when the drawn entry's template is gone.
Dino* SummonManager::GetDinoRandom() const {
  if (allDinos.empty()) return nullptr;
  return allDinos[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(allDinos.size())))]
      .Get();
}

}  // namespace game
