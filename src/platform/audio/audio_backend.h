#pragma once
// AudioBackend: where voices sound. A voice is one playing clip (a source's main clip, or one
// of its one-shots). The OpenAL back end drives the sound card; the silent one keeps the same
// state without a device (no sound card, CI, tests) and records every play.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace platform {

using VoiceId = std::uint32_t;  // 0 is no voice

struct VoiceParams {
  /// Final gain after volume and distance roll-off, 0 to 1.
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  /// Positioned in the world (panned from the listener), else plain stereo.
  bool spatial = false;
  /// World position (the engine's left-handed axes).
  Vec3 position{0};
};

/// One play, as the silent back end records it.
struct PlayRecord {
  std::string clip;
  /// Name of the scene object of the source.
  std::string source;
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool silent() const = 0;

  /// Starts `clip` from its beginning; 0 when it cannot play. `source` and `oneShot` say who
  /// asked (kept by the silent back end's records).
  virtual VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params,
                        const std::string& source, bool oneShot) = 0;
  virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  /// Ends and releases the voice.
  virtual void Stop(VoiceId voice) = 0;
  /// False once the voice has ended (a clip played out, or stopped); true while paused.
  virtual bool IsActive(VoiceId voice) const = 0;
  /// Seconds into the clip.
  virtual float Time(VoiceId voice) const = 0;

  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
  /// Once a frame with the real time that passed.
  virtual void Step(float /*unscaledDeltaTime*/) {}
};

/// Keeps voice state and time without a device and lists every play (for tests and for a game
/// without a sound card).
class SilentAudioBackend final : public AudioBackend {
 public:
  bool silent() const override { return true; }
  VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string& source,
                bool oneShot) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  bool IsActive(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override;
  void Step(float unscaledDeltaTime) override;

  /// The Starts since the back end was made (or ClearRecords), oldest first: the latest
  /// kRecordLimit at least, never more than twice that (a game without a sound card plays on for
  /// hours, and would otherwise keep every play it ever made).
  std::vector<PlayRecord>& records() { return records_; }
  static constexpr std::size_t kRecordLimit = 512;
  void ClearRecords() { records_.clear(); }
  /// Voices sounding now (not paused, not ended).
  int audibleVoices() const;
  const VoiceParams* Params(VoiceId voice) const;
  Vec3 listenerPosition() const { return listenerPosition_; }

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<AudioClip> clip;
    VoiceParams params;
    float time = 0;
    bool paused = false;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;

  std::vector<Voice> voices_;
  std::vector<PlayRecord> records_;
  VoiceId next_ = 1;
  Vec3 listenerPosition_{0};
};

/// The OpenAL back end, or nullptr (with the reason in `error`) when no device can be opened.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string& error);

}  // namespace platform
