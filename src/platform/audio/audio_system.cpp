/*
 * Chooses one back end when the system is constructed and from then on drives it once a frame.
 * LateUpdate places the listener first, then lets each registered source push its state to its
 * voices, and last advances the back end by real time. Sources and listeners are held as plain
 * pointers that are not owned, so each must be removed before it is destroyed.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace platform {
namespace {
AudioOutput& DefaultOutput() {
  static AudioOutput output = AudioOutput::Silent;
  return output;
}
}  // namespace

void AudioSystem::SetDefaultOutput(AudioOutput output) {
  // Only the constructor acts on this value, so a change affects systems made later and not one
  // that already exists.
  DefaultOutput() = output;
}
AudioOutput AudioSystem::defaultOutput() {
  return DefaultOutput();
}

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene) {
  const char* env = std::getenv("STRANDSAUR_AUDIO");
  const bool forcedSilent = env && std::string_view(env) == "silent";
  if (DefaultOutput() == AudioOutput::Device && !forcedSilent) {
    std::string error;
    backend_ = MakeOpenAlBackend(error);
    if (!backend_) LogLine("Audio: ", error, "; sound is off, the game goes on without it");
  }
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

SilentAudioBackend* AudioSystem::silentBackend() {
  return backend_->silent() ? static_cast<SilentAudioBackend*>(backend_.get()) : nullptr;
}

Vec3 AudioSystem::listenerPosition() const {
  // The earliest listener still registered wins; when it is removed, the next in order takes over.
  return listeners_.empty() ? Vec3(0) : listeners_.front()->transform().position();
}

void AudioSystem::LateUpdate() {
  if (!listeners_.empty()) {
    const Transform& t = listeners_.front()->transform();
    backend_->SetListener(t.position(), t.forward(), t.up());
  } else {
    backend_->SetListener(Vec3(0), axis::kForward, axis::kUp);
  }
  for (AudioSource* s : sources_) s->Refresh(*this);
  backend_->Step(Time::unscaledDeltaTime());
}

void AudioSystem::Add(AudioSource* source) {
  // A second Add of the same source is ignored, so it is refreshed once a frame and one Remove is
  // enough.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  std::erase(sources_, source);
}

void AudioSystem::AddListener(AudioListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
  std::erase(listeners_, listener);
}

}  // namespace platform
