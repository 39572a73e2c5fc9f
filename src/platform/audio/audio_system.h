#pragma once
// AudioSystem: the scene's sound output. It opens the back end when first asked for (the sound
// card through OpenAL, or the silent back end), keeps the enabled sources and listeners, and in
// the LateUpdate phase at system_order::kAudio places the listener and refreshes every source.
//
// Which back end: SetDefaultOutput(Device) (the game does this at start-up) tries the sound card;
// with none, one log line and the silent back end, and the game runs on. The default, and
// STRANDSAUR_AUDIO=silent in the environment, is the silent back end (tests, tools).

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/math.h"
#include "platform/core/scene_system.h"

namespace platform {

class AudioSource;
class AudioListener;

enum class AudioOutput { Silent, Device };

class AudioSystem final : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  static void SetDefaultOutput(AudioOutput output);
  static AudioOutput defaultOutput();

  int order() const override { return system_order::kAudio; }
  void LateUpdate() override;

  AudioBackend& backend() { return *backend_; }
  /// The silent back end when it is the one in use (tests read its records), else nullptr.
  SilentAudioBackend* silentBackend();

  /// The listener's world position (the origin with no listener).
  Vec3 listenerPosition() const;

  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace platform
