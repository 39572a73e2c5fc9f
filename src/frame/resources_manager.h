#pragma once
// The level catalogue, over the services' resource loading (AResourcesManager). ResourcesManager:
// which level template the stored level plays (Map0 to Map<numberMaps-1> in order, then random
// templates from ignoreFirstMapRandom on), loaded on first use and cached. Map: the component on every level
// template's root; its start step prepares the level (player reset, new "Trash" container, the DNA strand).

#include <string>
#include <vector>

#include "publisher/a_resources_manager.h"

namespace game {

class Map;
class VfxManager;

class ResourcesManager : public AResourcesManager {
 public:
  static constexpr const char* kTypeName = "ResourcesManager";
  static constexpr const char* PATH_MAP = "Maps/";

  /// Lowest template number a random pick may return.
  std::int32_t ignoreFirstMapRandom = 0;
  /// Number of level templates, Map0 to Map<numberMaps-1>.
  std::int32_t numberMaps = 1;

  void Reflect(platform::FieldVisitor& v) override;
  /// numberMaps beyond the templates present and ignoreFirstMapRandom outside 0 .. numberMaps-1
  /// are content errors.
  void CheckContent(platform::ContentChecks& checks) const override;
  /// Clamps numberMaps to the templates present and ignoreFirstMapRandom into 0 .. numberMaps-1
  /// (one log line when either changes), then makes the cache.
  void OnCreate() override;

  /// How many templates Maps/Map0, Maps/Map1, ... exist in `store` without a gap.
  static int CountMaps(platform::ResourceStore& store);

  platform::Ref<Map> mapLast() const { return _mapLast; }
  void SetMapLast(platform::Ref<Map> m) { _mapLast = m; }

  /// The template of the level to play: the one being replayed, else the stored level's.
  platform::Ref<Map> GetMap();
  /// The template numbered `num` modulo the cache length, loaded on first use.
  platform::Ref<Map> GetMapAt(int num);

  /// Content tooling: in <content root>/Resources/<path> and below, the first k for which no file
  /// is named `exp` with its "*" replaced by k (file names without extension).
  static int GetCount(const std::string& path, const std::string& exp);

 private:
  platform::Ref<Map> _mapLast;
  std::vector<platform::Ref<Map>> _maps;
};

/// What a course asks of the dinosaur that races it; shown before painting. None is unset content.
enum class MapKind : std::int32_t { None = -1, Walk = 0, Water = 1, Walls = 2, Air = 3 };

class Map : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Map";
  /// The course kind: walkers' ground, water for swimmers, walls for breakers, gaps for flyers.
  MapKind kind = MapKind::None;
  /// Seconds: the level's best time in the balance table (tools/make_levels.py writes it), from
  /// the start of play to the win. Stars are earned against it; 0 when the level has none.
  float par = 0;

  void Reflect(platform::FieldVisitor& v) override;
  /// A level without a known kind, or with a par below 0, is a content error.
  void CheckContent(platform::ContentChecks& checks) const override;
  /// The kind's name ("Walk", "Water", "Walls", "Air"), or "" for none.
  static const char* KindName(MapKind kind);
  /// The level start with the registered player and effects catalogue.
  void OnStart() override;
  /// The level start with these parts (either may be missing: one log line, and the rest goes
  /// on): the player reset, a new "Trash" container, then the DNA strand.
  void StartLevel(Player* levelPlayer, VfxManager* effects);
  /// Spawns the DNA strand ("DnaSeq") into the "Trash" container at the player's DNA spawn point.
  void SpawnAndSetDna();
  void SpawnAndSetDna(Player* levelPlayer, VfxManager* effects);
};

}  // namespace game

template <>
struct platform::EnumNames<game::MapKind> {
  static constexpr platform::EnumEntry entries[] = {{"Walk", 0}, {"Water", 1}, {"Walls", 2}, {"Air", 3}};
};
