#pragma once
// The ghost of a level's best run: the racing body's pose about every GhostTrack::STEP seconds of
// race time, played back interpolated beside a later race of the same level. A ghost is looks
// only: nothing here touches the physics, the triggers, the random generator or the outcome.
//
// Each level's track lives in its own small file in the data folder (GhostFileName), written as
// the preferences are (a temporary file of its own, flushed, renamed over the old one; a link in
// its place is replaced, never written through). A file that is cut short, damaged, of another
// format version, of another level or not a regular file is refused with one log line, and that
// level simply has no ghost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace game {

/// What the body's animator showed at a sample.
enum GhostFlags : std::uint8_t {
  GHOST_MOVING = 1,
  GHOST_RUN_FAST = 2,
};

struct GhostPose {
  /// World position and rotation of the racing body.
  platform::Vec3 position{0.0f};
  platform::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// GhostFlags.
  std::uint8_t flags = 0;
};

struct GhostTrack {
  /// Seconds of race time between two samples.
  static constexpr float STEP = 0.1f;
  static constexpr std::uint32_t FORMAT_VERSION = 1;
  /// An hour of racing: more is no run a player made, and keeps a damaged count from allocating.
  static constexpr std::size_t MAX_SAMPLES = 36000;
  /// Longest template path kept in the file.
  static constexpr std::size_t MAX_NAME = 200;

  /// The stored level number (1-based) and the name of the level template it played ("Map3").
  std::int32_t level = 0;
  std::string map;
  /// The roster template the run used ("Dinos/Chomper") and its skin (a Skin value).
  std::string dino;
  std::int32_t skin = 0;
  /// Race time from the start to the finish line, in seconds.
  float finishTime = 0.0f;
  /// Sample i is the pose at i * STEP seconds of race time.
  std::vector<GhostPose> samples;

  /// Race time covered by the samples.
  float Duration() const;
  /// The pose at `time` seconds of race time: positions interpolated linearly, rotations along
  /// the shorter arc, flags of the earlier sample; the first pose before 0, the last after the end.
  GhostPose At(float time) const;

  /// The file's bytes (little-endian, versioned, with a checksum over the rest).
  std::string Serialize() const;
  /// The track in `bytes`, or nothing with the reason in `why`.
  static std::optional<GhostTrack> Parse(std::string_view bytes, std::string& why);
};

/// Samples a race at the fixed STEP of race time, whatever rate it is called at.
class GhostRecorder {
 public:
  /// Forgets everything recorded: the next Record is the race's time 0.
  void Clear();
  /// The body's pose at `clock` seconds of game time (non-decreasing from one call to the next;
  /// the first call after Clear is the race's start). Samples whose time falls between two calls
  /// are interpolated between the two poses.
  void Record(double clock, const GhostPose& pose);
  const std::vector<GhostPose>& samples() const { return _samples; }
  /// Set once MAX_SAMPLES were taken: the rest of the race was not kept.
  bool full() const { return _samples.size() >= GhostTrack::MAX_SAMPLES; }

 private:
  std::vector<GhostPose> _samples;
  GhostPose _last;
  double _lastTime = 0.0;  // race time of _last
  double _origin = 0.0;    // clock of the race's start
};

/// The file of `level`'s ghost in `dataFolder`.
std::string GhostFileName(const std::string& dataFolder, std::int32_t level);

/// Writes `track` to `path` safely; one log line and false when it cannot.
bool SaveGhost(const std::string& path, const GhostTrack& track);

/// The track in `path` when it is a good ghost of `level` on `map`. No file, or a good ghost of
/// `level` on another template: nothing, silently. Anything else refused: nothing, with one log
/// line naming the file and why.
std::optional<GhostTrack> LoadGhost(const std::string& path, std::int32_t level, std::string_view map);

}  // namespace game
