// The ghost-file reader on arbitrary bytes: it never crashes, and whatever it accepts it writes
// back byte for byte (the format has one spelling of each track).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run/ghost_track.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto track = game::GhostTrack::Parse(bytes, why);
  if (!track) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (track->Serialize() != bytes) std::abort();
  // Playback anywhere on the track, and off both ends, stays finite.
  for (const float t : {-1.0f, 0.0f, track->Duration() * 0.37f, track->Duration() + 5.0f}) {
    const game::GhostPose p = track->At(t);
    if (!(p.position.x == p.position.x) || !(p.rotation.w == p.rotation.w)) std::abort();
  }
  return 0;
}
