/*
 * Picks, loads and starts the level templates. At creation the catalogue fits its two content
 * numbers to the templates found and sizes an empty cache; GetMap then turns the stored level into
 * a template number, and GetMapAt loads that template into its cache slot on first use. The pick
 * is held in _mapLast, so later calls agree with it. A started Map resets the player, clears the
 * trash and spawns the strand, in that order, and logs a missing part rather than stopping.
 */
#include "frame/resources_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "base/data_manager.h"
#include "effects/vfx_manager.h"
#include "frame/game.h"
#include "platform/content/content_checks.h"
#include "platform/content/resource_store.h"
#include "platform/core/random.h"
#include "platform/core/saturating.h"
#include "platform/core/scene.h"
#include "publisher/kv_manager.h"
#include "run/player.h"

namespace game {

void ResourcesManager::Reflect(platform::FieldVisitor& v) {
  AResourcesManager::Reflect(v);
  Field(v, "ignoreFirstMapRandom", ignoreFirstMapRandom);
  Field(v, "numberMaps", numberMaps);
}

// Counts upward from Map0 and stops at the first missing number: with Map0, Map1 and Map3 present
// the result is 2, so Map3 is not counted.
int ResourcesManager::CountMaps(platform::ResourceStore& store) {
  std::string folder(PATH_MAP);
  folder.pop_back();  // the folder itself, without the separator that joins it to a name
  const std::vector<std::string> listed = store.ListTemplates(folder);
  const std::unordered_set<std::string> present(listed.begin(), listed.end());
  int k = 0;
  while (present.contains(std::string(PATH_MAP) + "Map" + std::to_string(k))) ++k;
  return k;
}

namespace {
// Words the count for both the content check and the log: 3 gives "only Maps/Map0 to Maps/Map2
// exist", the last number being count - 1.
std::string MapsPresent(int count) {
  if (count == 0) return std::string("no ") + ResourcesManager::PATH_MAP + "Map0 exists";
  if (count == 1) return std::string("only ") + ResourcesManager::PATH_MAP + "Map0 exists";
  return std::string("only ") + ResourcesManager::PATH_MAP + "Map0 to " + ResourcesManager::PATH_MAP + "Map" +
         std::to_string(count - 1) + " exist";
}
}  // namespace

void ResourcesManager::CheckContent(platform::ContentChecks& checks) const {
  const int present = CountMaps(checks.store());
  if (numberMaps < 1)
    checks.Error("numberMaps", "expected at least 1 level template, got " + std::to_string(numberMaps));
  else if (numberMaps > present)
    checks.Error("numberMaps", std::to_string(numberMaps) + " level templates, but " + MapsPresent(present));
  // Tested against the authored numberMaps, not the templates present. With 5 templates,
  // numberMaps 8 and a floor of 6, just numberMaps is reported here, while OnCreate lowers both.
  if (numberMaps >= 1 && (ignoreFirstMapRandom < 0 || ignoreFirstMapRandom >= numberMaps))
    checks.Error("ignoreFirstMapRandom", "expected 0 to numberMaps - 1 (0 to " +
                                             std::to_string(numberMaps - 1) + "), got " +
                                             std::to_string(ignoreFirstMapRandom));
}

void ResourcesManager::OnCreate() {
  AResourcesManager::OnCreate();
  // The catalogue plays only what exists: a count beyond the templates would leave the game
  // without a level, a random floor outside the range would always draw the same one.
  std::string changed;
  const int present = CountMaps(platform::Resources::Store());
  // The count must be settled before the floor, whose range depends on it: with 5 templates,
  // numberMaps 8 becomes 5, and a floor of 6 then becomes 4.
  if (numberMaps > present) {
    changed = "numberMaps " + std::to_string(numberMaps) + " but " + MapsPresent(present) + ": using " +
              std::to_string(present);
    numberMaps = present;
  }
  if (numberMaps >= 1 && (ignoreFirstMapRandom < 0 || ignoreFirstMapRandom >= numberMaps)) {
    const int clamped = std::clamp(ignoreFirstMapRandom, 0, numberMaps - 1);
    changed += (changed.empty() ? "" : "; ") + std::string("ignoreFirstMapRandom ") +
               std::to_string(ignoreFirstMapRandom) + " is outside 0 to " + std::to_string(numberMaps - 1) +
               ": using " + std::to_string(clamped);
    ignoreFirstMapRandom = clamped;
  }
  if (numberMaps < 1) changed += (changed.empty() ? "" : "; ") + std::string("no level can be chosen");
  if (!changed.empty()) platform::LogLine("[ResourcesManager] ", changed);
  // The max keeps a negative count from turning into a huge size_t. With a count of 0 the cache is
  // empty, and GetMap and GetMapAt return an empty reference.
  _maps.assign(static_cast<std::size_t>(std::max(numberMaps, 0)), {});
  SetResourcesManager(this);
}

platform::Ref<Map> ResourcesManager::GetMap() {
  // A random pick must not change between calls, so the held template wins over the stored level
  // until SetMapLast replaces it.
  if (_mapLast) return _mapLast;
  const int count = static_cast<int>(_maps.size());
  if (count == 0) return {};
  int n = 0;
  if (DataManager* data = dataManager().Get())
    n = platform::SaturatingSub(data->GetLevel(), 1);
  else
    platform::Log::Line("[ResourcesManager] no dataManager in the scene: playing the first level");
  // Levels count from 1 and templates from 0. With 5 templates, level 3 gives n = 2 and plays
  // Map2; level 6 gives n = 5, past the end, and draws at random from the floor on.
  if (n >= count) n = platform::Random::Range(ignoreFirstMapRandom, numberMaps);
  // A stored level below 1 is never written by the game; it plays the first template.
  if (n < 0) n = 0;
  _mapLast = GetMapAt(n);
  return _mapLast;
}

platform::Ref<Map> ResourcesManager::GetMapAt(int num) {
  const int count = static_cast<int>(_maps.size());
  if (count == 0) return {};
  // C++ remainders keep the sign of num, hence the added count: with 5 slots, 7 gives 2 and -1
  // gives 4, always a valid index.
  const int i = ((num % count) + count) % count;
  auto& slot = _maps[static_cast<std::size_t>(i)];
  // A slot still empty after a load is tried again on the next call.
  if (!slot) slot = Load<Map>(std::string(PATH_MAP) + "Map" + std::to_string(i));
  return slot;
}

// Gathers the file names first, then tries k = 0, 1, 2 and so on against that set. A folder that
// can't be opened leaves the set empty, which normally gives 0.
int ResourcesManager::GetCount(const std::string& path, const std::string& exp) {
  const std::filesystem::path folder = platform::Resources::contentRoot() / "Resources" / path;
  std::unordered_set<std::string> names;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Only the exact candidates below are looked up, so every file name can go in.
    if (it->is_regular_file(ec)) names.insert(it->path().stem().string());
  }
  const auto star = exp.find('*');
  for (int k = 0;; ++k) {
    std::string candidate = exp;
    // Replaces the first "*" alone; an `exp` without one gives 0 or 1.
    if (star != std::string::npos) candidate.replace(star, 1, std::to_string(k));
    if (!names.contains(candidate)) return k;
    if (star == std::string::npos) return 1;  // no number to vary: the one name exists
  }
}

namespace {
Player* RegisteredPlayer() {
  return KVBehaviour::PLAYER.Get();
}
VfxManager* RegisteredEffects() {
  Game* g = KVBehaviour::GAME.Get();
  return g ? g->vfxManager.Get() : nullptr;
}
}  // namespace

void Map::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "kind", kind);
  Field(v, "par", par);
}

void Map::CheckContent(platform::ContentChecks& checks) const {
  // KindName returns "" and never null, so reading its first character is valid for an
  // out-of-range value too.
  if (KindName(kind)[0] == '\0')
    checks.Error("kind", "expected the course kind (Walk, Water, Walls or Air), got " +
                             (kind == MapKind::None ? std::string("none")
                                                    : std::to_string(static_cast<std::int32_t>(kind))));
  // Written as a negation so that NaN, which fails every comparison, is reported as well.
  if (!(par >= 0))
    checks.Error("par", "expected the level's par in seconds, 0 or more, got " + std::to_string(par));
}

const char* Map::KindName(MapKind kind) {
  switch (kind) {
    case MapKind::Walk:
      return "Walk";
    case MapKind::Water:
      return "Water";
    case MapKind::Walls:
      return "Walls";
    case MapKind::Air:
      return "Air";
    case MapKind::None:
      break;
  }
  return "";
}

void Map::OnStart() {
  StartLevel(RegisteredPlayer(), RegisteredEffects());
}

void Map::StartLevel(Player* levelPlayer, VfxManager* effects) {
  if (levelPlayer)
    levelPlayer->Reset();
  else
    platform::Log::Line("[Map] no player in the scene: the level starts without a player reset");
  if (Game* g = game().Get())
    g->SoftClearTrash();
  else
    platform::Log::Line("[Map] no game in the scene: the Trash container is kept");
  // Comes last, so the spawn point is read after the player's reset and the strand is spawned
  // after the trash is cleared.
  SpawnAndSetDna(levelPlayer, effects);
}

void Map::SpawnAndSetDna() {
  SpawnAndSetDna(RegisteredPlayer(), RegisteredEffects());
}

void Map::SpawnAndSetDna(Player* levelPlayer, VfxManager* effects) {
  platform::Transform* spawn = levelPlayer ? levelPlayer->dnaSpawnPosition.Get() : nullptr;
  // When both are missing, the log line names the effects catalogue.
  if (!effects || !spawn) {
    platform::LogLine("[Map] no ", effects ? "DNA spawn point" : "effects catalogue",
                      " in the scene: no DNA strand spawned");
    return;
  }
  effects->PlayVfx(effects->GetPrefab("DnaSeq"), spawn->position(), platform::Quat(1, 0, 0, 0), 1.0f);
}

}  // namespace game
