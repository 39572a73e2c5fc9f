/*
 * Turns a run into evenly spaced poses, and those into a checked binary file and back.
 * GhostRecorder resamples poses that arrive at uneven times onto a grid of STEP seconds, and
 * GhostTrack::At interpolates between the grid's samples. Serialize and Parse must agree on the
 * order and width of every field, so a change to one needs the same change in the other and a new
 * FORMAT_VERSION. LoadGhost hands out a track only after Parse has accepted it and its level and
 * map match the race.
 */
#include "run/ghost_track.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/host/safe_file.h"

namespace game {
namespace {

using platform::Vec3;

// Eight bytes no text file and no other file of ours starts with.
constexpr char MAGIC[8] = {'S', 'S', 'G', 'H', 'O', 'S', 'T', '\x1a'};
// Position, rotation and flags of one sample.
constexpr std::size_t SAMPLE_BYTES = 3 * 4 + 4 * 4 + 1;
// Far beyond any course; also keeps playback's differences of two positions finite.
constexpr float MAX_COORDINATE = 1e6f;
// A file can be no larger than its largest track.
constexpr std::size_t FILE_CAP = 64 + 2 * GhostTrack::MAX_NAME + GhostTrack::MAX_SAMPLES * SAMPLE_BYTES;

std::uint32_t Fnv1a(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (const char c : bytes) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, so the sum is
    // the same on every platform.
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// Appends values low byte first by shifting, so the file does not depend on the machine's byte
// order: U16 of 0x0102 writes 02, then 01.
class Writer {
 public:
  void U8(std::uint8_t v) { _out.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    U32(bits);
  }
  void Text(std::string_view s) {
    // The length has 16 bits, so longer text must be cut before it gets here; Serialize cuts both
    // names to MAX_NAME.
    U16(static_cast<std::uint16_t>(s.size()));
    _out.append(s);
  }
  void Raw(std::string_view s) { _out.append(s); }
  std::string& bytes() { return _out; }

 private:
  std::string _out;
};

/// Reads from the front of the bytes; every read fails once past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _in(bytes) {}
  bool U8(std::uint8_t& v) {
    if (_in.empty()) return false;
    v = static_cast<std::uint8_t>(_in.front());
    _in.remove_prefix(1);
    return true;
  }
  bool U16(std::uint16_t& v) {
    std::uint32_t wide = 0;
    if (!Bytes(2, wide)) return false;
    v = static_cast<std::uint16_t>(wide);
    return true;
  }
  bool U32(std::uint32_t& v) { return Bytes(4, v); }
  bool F32(float& f) {
    std::uint32_t bits = 0;
    if (!U32(bits)) return false;
    std::memcpy(&f, &bits, sizeof f);
    // NaN and infinity count as failed reads, so Parse needs only range checks on the numbers it
    // gets.
    return std::isfinite(f);
  }
  bool Text(std::string& s, std::size_t max) {
    std::uint16_t n = 0;
    // The length is held against both the caller's limit and the bytes left before anything is
    // copied.
    if (!U16(n) || n > max || _in.size() < n) return false;
    s.assign(_in.substr(0, n));
    _in.remove_prefix(n);
    return true;
  }
  std::size_t left() const { return _in.size(); }

 private:
  bool Bytes(int n, std::uint32_t& v) {
    // Checked before anything is consumed, so a short read leaves both the input and v untouched.
    if (_in.size() < static_cast<std::size_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(_in[i])) << (8 * i);
    _in.remove_prefix(static_cast<std::size_t>(n));
    return true;
  }
  std::string_view _in;
};

/// A template path as the game writes them: printable, no way out of the content root.
bool PlainName(std::string_view s) {
  if (s.empty() || s.find("..") != std::string_view::npos || s.front() == '/') return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127; });
}

}  // namespace

float GhostTrack::Duration() const {
  // Samples mark the ends of steps, so three samples span two steps; a single one lasts 0 s.
  return samples.empty() ? 0.0f : static_cast<float>(samples.size() - 1) * STEP;
}

GhostPose GhostTrack::At(float time) const {
  if (samples.empty()) return {};
  // Negated so that a NaN time also gets the first sample instead of reaching the integer cast
  // below.
  if (!(time > 0.0f)) return samples.front();
  const float at = time / STEP;
  const auto i = static_cast<std::size_t>(at);
  // From the last sample on, the final pose is held. With 4 samples, 2.25 steps blends samples 2
  // and 3 at a quarter, while 3 steps returns the last one.
  if (i + 1 >= samples.size()) return samples.back();
  const float t = at - static_cast<float>(i);
  const GhostPose& a = samples[i];
  const GhostPose& b = samples[i + 1];
  GhostPose out;
  out.position = a.position + (b.position - a.position) * t;
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  // Flags cannot be blended, so the earlier sample's hold until the next one is reached.
  out.flags = a.flags;
  return out;
}

std::string GhostTrack::Serialize() const {
  Writer w;
  w.Raw(std::string_view(MAGIC, sizeof MAGIC));
  w.U32(FORMAT_VERSION);
  w.U32(static_cast<std::uint32_t>(level));
  w.Text(map.substr(0, MAX_NAME));
  w.Text(dino.substr(0, MAX_NAME));
  w.U8(static_cast<std::uint8_t>(skin));
  w.F32(STEP);
  w.F32(finishTime);
  // The count written is the capped one, since Parse refuses a larger count or one that does not
  // fit the file's size.
  const std::size_t n = std::min(samples.size(), MAX_SAMPLES);
  w.U32(static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const GhostPose& p = samples[i];
    w.F32(p.position.x);
    w.F32(p.position.y);
    w.F32(p.position.z);
    // The rotation goes out w first; Parse reads it in the same order.
    w.F32(p.rotation.w);
    w.F32(p.rotation.x);
    w.F32(p.rotation.y);
    w.F32(p.rotation.z);
    w.U8(p.flags);
  }
  // Summed before it is appended, so it covers everything from the magic bytes to the last sample.
  const std::uint32_t sum = Fnv1a(w.bytes());
  w.U32(sum);
  return std::move(w.bytes());
}

std::optional<GhostTrack> GhostTrack::Parse(std::string_view bytes, std::string& why) {
  if (bytes.size() < sizeof MAGIC || bytes.substr(0, sizeof MAGIC) != std::string_view(MAGIC, sizeof MAGIC)) {
    why = "not a ghost file";
    return std::nullopt;
  }
  // Eight bytes are the version and the checksum, four each. With both present, the two unchecked
  // U32 reads below cannot fail.
  if (bytes.size() < sizeof MAGIC + 8) {
    why = "cut short";
    return std::nullopt;
  }
  Reader r(bytes.substr(sizeof MAGIC));
  std::uint32_t version = 0;
  r.U32(version);
  // Tested ahead of the checksum, so a file in another format is reported by its version and not
  // as damaged.
  if (version != FORMAT_VERSION) {
    why = "format version " + std::to_string(version) + ", expected " + std::to_string(FORMAT_VERSION);
    return std::nullopt;
  }
  // The checksum covers everything before it: a damaged byte anywhere is caught here, before any
  // field is believed.
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  std::uint32_t sum = 0;
  tail.U32(sum);
  if (sum != Fnv1a(body)) {
    why = "damaged or cut short (checksum mismatch)";
    return std::nullopt;
  }
  GhostTrack t;
  std::uint32_t level = 0, count = 0;
  std::uint8_t skin = 0;
  float step = 0.0f;
  if (!r.U32(level) || !r.Text(t.map, MAX_NAME) || !r.Text(t.dino, MAX_NAME) || !r.U8(skin) || !r.F32(step) ||
      !r.F32(t.finishTime) || !r.U32(count)) {
    why = "the header is incomplete";
    return std::nullopt;
  }
  // A level above 0x7fffffff would turn negative in the signed field. The step can be compared
  // exactly because its bits are stored unchanged.
  if (level == 0 || level > 0x7fffffffu || !PlainName(t.map) || !PlainName(t.dino) || skin > 2 ||
      step != STEP || t.finishTime < 0.0f) {
    why = "the header holds values no run writes";
    return std::nullopt;
  }
  // What is left must be the samples plus the 4-byte checksum, with no spare bytes: 10 samples of
  // 29 bytes need exactly 294.
  if (count == 0 || count > MAX_SAMPLES || r.left() != count * SAMPLE_BYTES + 4) {
    why = "the sample count does not match the file's size";
    return std::nullopt;
  }
  t.level = static_cast<std::int32_t>(level);
  t.skin = skin;
  // Allocated only now that the count is known to match the bytes really present.
  t.samples.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    GhostPose& p = t.samples[i];
    float w = 0;
    if (!r.F32(p.position.x) || !r.F32(p.position.y) || !r.F32(p.position.z) || !r.F32(w) ||
        !r.F32(p.rotation.x) || !r.F32(p.rotation.y) || !r.F32(p.rotation.z) || !r.U8(p.flags)) {
      why = "sample " + std::to_string(i) + " is not a pose";
      return std::nullopt;
    }
    p.rotation.w = w;
    if (glm::any(glm::greaterThan(glm::abs(p.position), Vec3(MAX_COORDINATE)))) {
      why = "sample " + std::to_string(i) + " lies outside any course";
      return std::nullopt;
    }
    // The recorder writes unit rotations; rounding aside, anything else is not one.
    const float length = glm::length(p.rotation);
    if (!(length > 0.99f && length < 1.01f)) {
      why = "sample " + std::to_string(i) + " has no rotation";
      return std::nullopt;
    }
  }
  return t;
}

void GhostRecorder::Clear() {
  _samples.clear();
  _lastTime = 0.0;
  _origin = 0.0;
}

// Emits each grid sample that falls between the previous pose and this one, blended by time. If
// the last pose came at 0.9 steps and this one at 1.3, sample 1 lies a quarter of the way and
// takes the older flags. The clock must not run backwards between calls without a Clear.
void GhostRecorder::Record(double clock, const GhostPose& recorded) {
  GhostPose pose = recorded;
  pose.rotation = glm::normalize(pose.rotation);
  if (_samples.empty()) {
    // The first pose sets time zero, so the caller's clock may start at any value.
    _origin = clock;
    _samples.push_back(pose);
    _last = pose;
    _lastTime = 0.0;
    return;
  }
  const double raceTime = clock - _origin;
  // A thousandth of a step of slack: the fixed steps' sum of 0.02 s lands on a sample's time up
  // to rounding, and that sample is the pose of that step.
  constexpr double SLACK = 1e-3 * GhostTrack::STEP;
  const double span = raceTime - _lastTime;
  // One call may add several samples after a long gap, or none after a short one. Once the
  // recorder is full, later poses add nothing.
  while (!full()) {
    // Computed from the sample's index and not by adding up steps, so rounding does not build up
    // over a long run.
    const double at = static_cast<double>(_samples.size()) * GhostTrack::STEP;
    if (at > raceTime + SLACK) break;
    // The clamp is for SLACK, which lets a sample lie slightly after this pose. Without any time
    // span the new pose is taken whole.
    const float t = span > 0.0 ? static_cast<float>(std::clamp((at - _lastTime) / span, 0.0, 1.0)) : 1.0f;
    GhostPose p;
    p.position = _last.position + (pose.position - _last.position) * t;
    p.rotation = glm::normalize(glm::slerp(_last.rotation, pose.rotation, t));
    p.flags = t < 0.5f ? _last.flags : pose.flags;
    _samples.push_back(p);
  }
  _last = pose;
  _lastTime = raceTime;
}

std::string GhostFileName(const std::string& dataFolder, std::int32_t level) {
  return dataFolder + "/ghost-level" + std::to_string(level) + ".ghost";
}

bool SaveGhost(const std::string& path, const GhostTrack& track) {
  std::string error;
  if (platform::WriteFileAtomically(path, track.Serialize(), error)) return true;
  platform::LogLine("ghost: cannot save ", path, " (", error, "); the level keeps its earlier ghost");
  return false;
}

std::optional<GhostTrack> LoadGhost(const std::string& path, std::int32_t level, std::string_view map) {
  struct stat st {};
  // lstat describes a link itself where stat would follow it, and the link test below depends on
  // that. Having no file is normal for a level not yet won, so nothing is logged.
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  auto refuse = [&](const std::string& why) -> std::optional<GhostTrack> {
    platform::LogLine("ghost: ", path, ": ", why, "; level ", level, " has no ghost");
    return std::nullopt;
  };
  // Read only what the game itself wrote there: a link could point anywhere.
  if (S_ISLNK(st.st_mode)) return refuse("a symbolic link, not a file the game wrote");
  std::string bytes, error;
  const platform::ReadStatus status = platform::ReadRegularFile(path, FILE_CAP, bytes, error);
  // The file can vanish between the lstat and this read; that is treated as quietly as having
  // none.
  if (status == platform::ReadStatus::Missing) return std::nullopt;
  if (status != platform::ReadStatus::Ok) return refuse(error);
  std::string why;
  std::optional<GhostTrack> track = GhostTrack::Parse(bytes, why);
  if (!track) return refuse(why);
  // The level stored inside is compared as well, because a file copied or renamed to another
  // level's name would still parse.
  if (track->level != level)
    return refuse("the ghost of level " + std::to_string(track->level) + ", not of level " +
                  std::to_string(level));
  // Past the catalogue a level number draws its template afresh: the ghost of the same number on
  // another template is no fault, only no ghost for this race (its next win replaces it).
  if (track->map != map) return std::nullopt;
  return track;
}

}  // namespace game
