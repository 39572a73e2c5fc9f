#pragma once
// ABTestingManager: the player's A/B sample, drawn once among "control" and the configured
// samples and kept in the preference store for good.

#include <string>
#include <vector>

#include "publisher/base_manager.h"

namespace game {

class KVConfig;

class ABTestingManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "ABTestingManager";
  static constexpr const char* PLAYER_SAMPLE = "KV_PLAYER_SAMPLE";

  /// Empty, or the version, "-" and the sample name ("1-control").
  std::string GetPlayerSample();
  /// "control" and the configured samples, each written as version-name; empty without samples.
  std::vector<std::string> Candidates() const;
  /// The sample the game goes by: the stored one, or in a development build the configured
  /// forced sample (version-name). The stored sample itself is never rewritten.
  static std::string SampleInEffect(const std::string& stored, const KVConfig& config, bool developmentBuild);

  void OnStart() override;

 private:
  std::string _sample;
  bool _cached = false;
};

}  // namespace game
