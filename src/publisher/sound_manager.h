#pragma once
// SoundManager: sound effects by clip name under the configuration's switch, the player's setting
// and a per-effect throttle on the game clock; and the music source's pause and resume. Effect
// clips come from "Sounds/Effects", music clips from "Sounds/Musics".

#include <map>
#include <memory>
#include <string>

#include "frame/resources_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "publisher/base_manager.h"

namespace game {

/// One play request.
struct SoundEffectSetup {
  float delta = 0;  // game seconds before the same effect with the same key may play again
  std::string key;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  platform::Ref<platform::Transform> spacialParent;  // placed in the world under it when set
  float spacialMaxDistance = 500;
};

struct SoundElement {
  platform::Ref<platform::AudioSource> audioSource;
  double time = 0;  // earliest game time of the next play
};

/// The sound clips, loaded through the shared resource loader.
class SoundResourcesManager : public AResourcesManager {
 public:
  static constexpr const char* kTypeName = "SoundResourcesManager";
  static constexpr const char* EFFECTS_PATH = "Sounds/Effects";
  static constexpr const char* MUSICS_PATH = "Sounds/Musics";

  void LoadClips();
  std::shared_ptr<platform::AudioClip> Effect(const std::string& name) const;
  std::shared_ptr<platform::AudioClip> Music(const std::string& name) const;

 private:
  std::map<std::string, std::shared_ptr<platform::AudioClip>> _effectClips;
  std::map<std::string, std::shared_ptr<platform::AudioClip>> _musicClips;
};

class SoundManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "SoundManager";

  /// The music source, when the content has one (the game itself starts no music).
  platform::Ref<platform::AudioSource> audioSourceMusics;

  void Reflect(platform::FieldVisitor& v) override;
  void OnCreate() override;

  void PlayEffect(const std::string& song, float volume = 1, float pitch = 1, const std::string& key = "",
                  float delta = 0);
  void PlayEffect(const std::string& song, const SoundEffectSetup& setup);
  /// Resumes the music when the player's music setting is on, pauses it otherwise.
  void CheckStartStopMusic();
  /// Around an advert: pause whatever music plays; resume only where music is allowed.
  void PauseMusic();
  void ResumeMusic();

  platform::Ref<SoundResourcesManager> rc() const { return _rc; }

 private:
  bool MusicAllowed() const;

  std::map<std::string, SoundElement> _effects;
  platform::Ref<SoundResourcesManager> _rc;
};

}  // namespace game
