#pragma once
// AudioSource: plays clips from its object's place. AudioListener: the ears, on the camera.
// Both report to the scene's AudioSystem, which moves the voices along once a frame after every
// OnLateUpdate (after the camera has moved), in real time: the time scale does not stop sound.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace platform {

class AudioSystem;

enum class AudioRolloffMode : std::int32_t { Logarithmic, Linear };
template <>
struct EnumNames<AudioRolloffMode> {
  static constexpr EnumEntry entries[] = {{"Logarithmic", 0}, {"Linear", 1}};
};

class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "clip", clip);
    Field(v, "volume", volume);
    Field(v, "pitch", pitch);
    Field(v, "loop", loop);
    Field(v, "mute", mute);
    Field(v, "playOnAwake", playOnAwake);
    Field(v, "spatialBlend", spatialBlend);
    Field(v, "minDistance", minDistance);
    Field(v, "maxDistance", maxDistance);
    Field(v, "rolloffMode", rolloffMode);
  }

  /// The clip Play() plays.
  AssetRef<AudioClip> clip;
  /// 0 to 1; applies at once to what is playing, one-shots included.
  float volume = 1;
  /// Playback speed (1 normal, 2 an octave up).
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  /// Plays `clip` when the component is enabled.
  bool playOnAwake = true;
  /// 0: plain stereo at full volume; 1: placed in the world, fading with distance.
  float spatialBlend = 0;
  /// World units: full volume within minDistance, silent beyond maxDistance.
  float minDistance = 1;
  float maxDistance = 500;
  /// Linear: falls in a straight line from min to max distance. Logarithmic: minDistance / d.
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  /// Plays `clip` from the start (stopping what Play started before); one-shots go on.
  void Play();
  /// Plays `clip` once over whatever the source is playing, at volume * volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  void Pause();
  void UnPause();
  /// Stops the clip and every one-shot.
  void Stop();
  /// Something of this source is sounding (not paused, not played out).
  bool isPlaying() const;
  /// Seconds into the clip Play() started.
  float time() const;

  /// The distance factor (0 to 1) at `distance` from the listener.
  float Attenuation(float distance) const;

  void OnEnable() override;
  void OnDisable() override;

  /// Called by AudioSystem once a frame: pushes volume, pitch and place to the voices and
  /// forgets played-out ones.
  void Refresh(AudioSystem& system);

 private:
  struct Shot {
    VoiceId voice;
    float volumeScale;
  };
  VoiceParams Params(AudioSystem& system, float volumeScale, bool looping) const;
  void StopAll(AudioBackend& backend);

  VoiceId main_ = 0;
  std::vector<Shot> shots_;
  bool paused_ = false;
};

class AudioListener : public Component {
 public:
  static constexpr const char* kTypeName = "AudioListener";
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
