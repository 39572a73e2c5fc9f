/*
 * Turns a source's settings and its distance from the listener into backend voices: one main voice
 * from Play, plus a list of one-shots that overlap it. Params works out gain, pitch and position
 * when a voice starts and again at each Refresh, so later changes reach sounds already playing.
 * Enabling adds the source to the scene's AudioSystem; disabling stops its voices and removes it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/scene.h"

namespace platform {

float AudioSource::Attenuation(float distance) const {
  // lo stays above zero and hi never falls below lo, so when they are equal one of the two early
  // returns is taken before the linear division by zero. With distances 1 and 500, 4 units away
  // gives 0.25 logarithmic, and 250.5 gives 0.5 linear.
  const float lo = std::max(minDistance, 1e-4f);
  const float hi = std::max(maxDistance, lo);
  if (distance <= lo) return 1;
  if (distance >= hi) return 0;
  if (rolloffMode == AudioRolloffMode::Linear) return (hi - distance) / (hi - lo);
  return lo / distance;
}

VoiceParams AudioSource::Params(AudioSystem& system, float volumeScale, bool looping) const {
  VoiceParams p;
  p.pitch = pitch;
  p.loop = looping;
  p.position = transform().position();
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  p.spatial = blend >= 0.5f;
  const float distance = glm::distance(p.position, system.listenerPosition());
  const float fade = 1 - blend + blend * Attenuation(distance);
  // The clamp comes before the fade, so a large volumeScale cannot make up for distance: volume
  // 0.8 at scale 2 counts as 1, and blend 0.5 with attenuation 0.25 then gives a gain of 0.625.
  p.gain = mute ? 0.0f : std::clamp(volume * volumeScale, 0.0f, 1.0f) * fade;
  return p;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  AudioSystem& system = scene().System<AudioSystem>();
  AudioBackend& backend = system.backend();
  if (main_) backend.Stop(main_);
  main_ = 0;
  paused_ = false;
  // With paused_ cleared, a later UnPause returns early, so one-shots held by Pause have to resume
  // here or they would stay held.
  for (const Shot& s : shots_) backend.Resume(s.voice);
  if (clip) main_ = backend.Start(clip.Shared(), Params(system, 1, loop), sceneObject().name, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || !oneShot) return;
  AudioSystem& system = scene().System<AudioSystem>();
  const VoiceId voice =
      system.backend().Start(oneShot, Params(system, volumeScale, false), sceneObject().name, true);
  if (voice) shots_.push_back({voice, volumeScale});
}

void AudioSource::Pause() {
  AudioSystem* system = scene().FindSystem<AudioSystem>();
  if (!system || paused_) return;
  paused_ = true;
  if (main_) system->backend().Pause(main_);
  for (const Shot& s : shots_) system->backend().Pause(s.voice);
}

void AudioSource::UnPause() {
  AudioSystem* system = scene().FindSystem<AudioSystem>();
  if (!system || !paused_) return;
  paused_ = false;
  if (main_) system->backend().Resume(main_);
  for (const Shot& s : shots_) system->backend().Resume(s.voice);
}

void AudioSource::Stop() {
  if (AudioSystem* system = scene().FindSystem<AudioSystem>()) StopAll(system->backend());
}

void AudioSource::StopAll(AudioBackend& backend) {
  if (main_) backend.Stop(main_);
  for (const Shot& s : shots_) backend.Stop(s.voice);
  main_ = 0;
  shots_.clear();
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  // The backend counts a paused voice as active, so the flag has to decide first.
  if (paused_) return false;
  AudioSystem* system = scene().FindSystem<AudioSystem>();
  if (!system) return false;
  if (main_ && system->backend().IsActive(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(),
                     [&](const Shot& s) { return system->backend().IsActive(s.voice); });
}

float AudioSource::time() const {
  AudioSystem* system = scene().FindSystem<AudioSystem>();
  return system && main_ ? system->backend().Time(main_) : 0.0f;
}

void AudioSource::Refresh(AudioSystem& system) {
  AudioBackend& backend = system.backend();
  // Ended voices are dropped first, so parameters go only to live ones; paused voices still count
  // as active and are kept.
  if (main_ && !backend.IsActive(main_)) main_ = 0;
  std::erase_if(shots_, [&](const Shot& s) { return !backend.IsActive(s.voice); });
  if (main_) backend.SetParams(main_, Params(system, 1, loop));
  for (const Shot& s : shots_) backend.SetParams(s.voice, Params(system, s.volumeScale, false));
}

void AudioSource::OnEnable() {
  scene().System<AudioSystem>().Add(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (AudioSystem* system = scene().FindSystem<AudioSystem>()) {
    StopAll(system->backend());
    system->Remove(this);
  }
}

void AudioListener::OnEnable() {
  scene().System<AudioSystem>().AddListener(this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* system = scene().FindSystem<AudioSystem>()) system->RemoveListener(this);
}

}  // namespace platform
