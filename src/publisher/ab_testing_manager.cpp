/*
 * Draws a player's A/B sample once, stores it and answers later calls from memory. GetPlayerSample
 * takes the list from Candidates, picks an entry with a random number and writes it to the
 * preference store, then passes the stored value through SampleInEffect, which may replace it in a
 * development build. OnStart causes the draw unless an earlier caller already did.
 */
#include "publisher/ab_testing_manager.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/services/services.h"
#include "publisher/kv_manager.h"

namespace game {
namespace {
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

std::vector<std::string> ABTestingManager::Candidates() const {
  std::vector<std::string> out;
  KVManager* root = kvManager().Get();
  if (!root || root->config().ABSamples.empty()) return out;
  // With ABVersion 2 and one configured sample " big ", the list becomes "2-control", "2-big".
  const std::string version = std::to_string(root->config().ABVersion) + "-";
  out.push_back(version + "control");
  for (const std::string& name : root->config().ABSamples) out.push_back(version + Trim(name));
  return out;
}

std::string ABTestingManager::SampleInEffect(const std::string& stored, const KVConfig& config,
                                             bool developmentBuild) {
  if (!developmentBuild || config.ABForcedSample.empty()) return stored;
  return std::to_string(config.ABVersion) + "-" + Trim(config.ABForcedSample);
}

std::string ABTestingManager::GetPlayerSample() {
  if (_cached) return _sample;
  platform::PreferenceStore& store = scene().System<platform::Services>().preferences();
  // An empty draw is stored too, so a player whose first run had no samples configured is not
  // drawn again when samples are added later.
  if (!store.HasKey(PLAYER_SAMPLE)) {
    const std::vector<std::string> candidates = Candidates();
    std::string drawn;
    if (!candidates.empty()) {
      const float r = platform::Random::Value();
      const std::size_t n = candidates.size();
      drawn = candidates.back();  // r < 1 always meets the last bound; kept for rounding
      for (std::size_t i = 0; i < n; ++i) {
        // Splits 0 to 1 into n equal parts. With three candidates and r = 0.5, the bound 1/3 fails
        // and 2/3 holds, so index 1 is taken.
        if (r < static_cast<float>(i + 1) / static_cast<float>(n)) {
          drawn = candidates[i];
          break;
        }
      }
    }
    store.SetString(PLAYER_SAMPLE, drawn);
  }
  KVManager* root = kvManager().Get();
  _sample = root
                ? SampleInEffect(store.GetString(PLAYER_SAMPLE, ""), root->config(), root->developmentBuild())
                : store.GetString(PLAYER_SAMPLE, "");
  _cached = true;
  return _sample;
}

void ABTestingManager::OnStart() {
  const std::string sample = GetPlayerSample();
  if (KVManager* root = kvManager().Get(); root && root->config().ABDebugLog)
    platform::LogLine("[AB Testing] : ", sample);
}

}  // namespace game
