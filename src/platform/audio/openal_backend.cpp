// The OpenAL back end. Distances are attenuated by AudioSource itself (the same numbers on
// every back end), so OpenAL's own distance model is off and positions only pan the sound.
// OpenAL is right-handed: z is mirrored on the way in.

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>

#include "platform/audio/audio_backend.h"

namespace platform {
namespace {

// Used for points and directions alike: (1, 2, 3) becomes (1, 2, -3).
Vec3 ToAl(const Vec3& v) {
  return {v.x, v.y, -v.z};
}

// Owns the device and context handed to it. Each voice has an OpenAL source of its own, while
// voices of the same clip share one buffer from buffers_.
class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alDistanceModel(AL_NONE);
  }
  // The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources go
  // first. The context must stay current for those deletions, and the device can close only once
  // its context is gone.
  ~OpenAlBackend() override {
    for (const Voice& v : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  bool silent() const override { return false; }

  VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string&,
                bool) override {
    if (!clip || clip->frames() == 0) return 0;
    const ALuint buffer = BufferOf(clip);
    if (!buffer) return 0;
    // OpenAL holds an error until it is read, so an old one is cleared here; otherwise the check
    // below could blame alGenSources for it.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // Devices have a limited number of sources. Running out gives id 0 and no voice, while the
    // buffer stays cached for the next try.
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Set before playing, so the first samples already have the right gain, pitch and place.
    Apply(source, params);
    alSourcePlay(source);
    const VoiceId id = next_++;
    voices_.push_back({id, source, clip});
    return id;
  }

  void SetParams(VoiceId voice, const VoiceParams& params) override {
    if (const Voice* v = Find(voice)) Apply(v->source, params);
  }
  void Pause(VoiceId voice) override {
    if (const Voice* v = Find(voice)) alSourcePause(v->source);
  }
  void Resume(VoiceId voice) override {
    // A paused source goes on from where it stopped, but OpenAL starts a playing one over from the
    // beginning, so this belongs after a Pause.
    if (const Voice* v = Find(voice)) alSourcePlay(v->source);
  }
  void Stop(VoiceId voice) override {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    alSourceStop(it->source);
    alDeleteSources(1, &it->source);
    voices_.erase(it);
  }
  bool IsActive(VoiceId voice) const override {
    const Voice* v = Find(voice);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A paused voice still counts as active, which keeps Step from releasing it.
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
  }
  float Time(VoiceId voice) const override {
    const Voice* v = Find(voice);
    if (!v) return 0;
    ALfloat t = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
  }
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override {
    const Vec3 p = ToAl(position), f = ToAl(forward), u = ToAl(up);
    // OpenAL takes the orientation as one array, the forward vector first and then up.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
  }
  void Step(float) override {
    // Release played-out voices, then buffers whose clip is gone.
    for (std::size_t i = 0; i < voices_.size();) {
      // After an erase the next voice moves into slot i, so i stays put. With A, B, C and B
      // finished, B goes at i = 1 and C is looked at next, again at i = 1.
      if (!IsActive(voices_[i].id)) {
        alDeleteSources(1, &voices_[i].source);
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    // Runs after the voices are released: a voice may hold the last share of its clip, and once it
    // is gone no source uses the buffer and it can be deleted in the same Step.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Voice {
    VoiceId id;
    ALuint source;
    std::shared_ptr<AudioClip> clip;  // keeps the buffer's clip alive while it sounds
  };
  struct Buffer {
    // Weak, so that the cache alone does not keep a clip in memory.
    std::weak_ptr<AudioClip> clip;
    ALuint id;
  };

  // The pointer holds only until voices_ next grows or shrinks.
  const Voice* Find(VoiceId id) const {
    for (const Voice& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }

  ALuint BufferOf(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    // The key is a bare address, which a new clip may get after an old one is freed. Comparing the
    // locked pointer tells the two apart. A stale entry's buffer has no voice left, since a voice
    // would have kept the old clip alive and its address taken.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
    if (it != buffers_.end()) {
      alDeleteBuffers(1, &it->second.id);
      buffers_.erase(it);
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    // The size is in bytes over all channels: 1000 samples of 16 bits make 2000. A channel count
    // other than 2 is passed as mono.
    alBufferData(id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    // Stored only after a successful upload, so a clip that failed is tried again at its next
    // Start.
    buffers_[clip.get()] = {clip, id};
    return id;
  }

  static void Apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 4.0f));  // OpenAL wants a pitch above 0
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Both branches set the relative flag and the position, since SetParams may switch a voice
    // from one kind to the other. A position of zero relative to the listener stays at the
    // listener wherever it moves, so such a sound is not panned.
    if (p.spatial) {
      const Vec3 pos = ToAl(p.position);
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, pos.x, pos.y, pos.z);
    } else {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0, 0, 0);
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  // Starts at 1 because Start returns 0 for "no voice".
  VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // The context must be current before the back end is built, as its constructor already calls
  // OpenAL. On failure the context is destroyed before its device is closed, and the caller gets
  // null with the reason in error.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the audio device refused a context";
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace platform
