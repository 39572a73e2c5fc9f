#pragma once
// CollectionRecord: what the player has found of the roster, kept in the progress store: each
// entry summoned at least once ("FOUND_<template>" = 1) and the skins seen on it
// ("SKINS_<template>", one bit per skin: 1 SkinA, 2 SkinB, 4 SkinC). Entries are named by their
// roster template ("Chomper" for Dinos/Chomper). A save from before the collection has none of
// these keys and reads as an empty collection.
//
// A stored value outside its range is refused: read as nothing found (or no skin seen), with
// one log line naming the key and the file; it stays stored until a summon writes over it.

#include <string>
#include <vector>

namespace game {

class ADataManager;

class CollectionRecord {
 public:
  static constexpr const char* FOUND = "FOUND_";
  static constexpr const char* SKINS = "SKINS_";
  /// Every skin bit set.
  static constexpr int ALL_SKINS = 7;

  explicit CollectionRecord(ADataManager& data) : _data(data) {}

  bool IsFound(const std::string& templateName) const;
  /// The skins seen on the entry, as bits (1 << skin).
  int SkinsSeen(const std::string& templateName) const;
  /// The entry was summoned wearing `skin` (0 SkinA, 1 SkinB, 2 SkinC; other values record the
  /// entry only).
  void MarkSummoned(const std::string& templateName, int skin);
  /// How many of `templates` are found.
  int FoundCount(const std::vector<std::string>& templates) const;

 private:
  /// The stored int under `key` when it lies in [0, high]; 0 (with a log line) otherwise.
  int Checked(const std::string& key, int high, const char* expected) const;

  ADataManager& _data;
};

}  // namespace game
