/*
 * Makes no sound but keeps voices as if it did: Start gives out an id and records the play, and
 * Step advances each voice's clock until its clip runs out. Time passes only through Step, so the
 * outcome depends on the dt values passed in and not on a real clock. Voice ids that are unknown
 * or finished are ignored, or answered with an empty result.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"

namespace platform {

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

VoiceId SilentAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params,
                                  const std::string& source, bool oneShot) {
  if (!clip || clip->frames() == 0) return 0;
  const VoiceId id = next_++;
  voices_.push_back({id, clip, params});
  // The oldest plays go in one block once the list reaches twice the limit: each play costs
  // the same on average, and the list never outgrows its bound.
  if (records_.size() >= 2 * kRecordLimit)
    records_.erase(records_.begin(), records_.end() - static_cast<std::ptrdiff_t>(kRecordLimit - 1));
  // When the block above has just been dropped, kRecordLimit - 1 records are left and this one
  // makes exactly kRecordLimit.
  records_.push_back({clip->name, source, params.gain, params.pitch, params.loop, oneShot});
  return id;
}

void SilentAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
  if (Voice* v = Find(voice)) v->params = params;
}

void SilentAudioBackend::Pause(VoiceId voice) {
  if (Voice* v = Find(voice)) v->paused = true;
}

void SilentAudioBackend::Resume(VoiceId voice) {
  if (Voice* v = Find(voice)) v->paused = false;
}

void SilentAudioBackend::Stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudioBackend::IsActive(VoiceId voice) const {
  return Find(voice) != nullptr;
}

float SilentAudioBackend::Time(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->time : 0;
}

void SilentAudioBackend::SetListener(const Vec3& position, const Vec3&, const Vec3&) {
  listenerPosition_ = position;
}

void SilentAudioBackend::Step(float dt) {
  for (Voice& v : voices_) {
    if (v.paused) continue;
    // Pitch scales the clock: a dt of 0.5 at pitch 2 adds 1 second. A negative pitch counts as 0,
    // so time never runs backwards into the range that marks a finished voice.
    v.time += dt * std::max(v.params.pitch, 0.0f);
    const float length = v.clip->length();
    if (v.time >= length) {
      // A loop keeps the overshoot: time 5 in a clip of length 2 becomes 1. The length test
      // matters because fmod by 0 gives NaN, which is not below 0, and the voice would never be
      // removed.
      if (v.params.loop && length > 0)
        v.time = std::fmod(v.time, length);
      else
        v.time = -1;  // played out
    }
  }
  // Done after the loop, since erasing inside it would break the iteration.
  std::erase_if(voices_, [](const Voice& v) { return v.time < 0; });
}

int SilentAudioBackend::audibleVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.paused; }));
}

// The pointer holds only until voices_ next changes.
const VoiceParams* SilentAudioBackend::Params(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? &v->params : nullptr;
}

}  // namespace platform
