#pragma once
// SoundManager: sound effects by clip name under the configuration's switch, the player's setting
// and a per-effect throttle on the game clock; the music source, started with the scene where the
// player's setting allows it, and its pause and resume. Effect clips come from "Sounds/Effects",
// music clips from "Sounds/Musics". Every interface button's click plays the "Click" effect.

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "publisher/a_resources_manager.h"
#include "publisher/base_manager.h"

namespace game {

class KVManager;

/// The game's effect clips (made by tools/make_effect_sounds.py).
namespace sounds {
inline constexpr const char* PAINT = "Paint";  // a ball takes a colour
inline constexpr const char* BURST = "Burst";  // the strand bursts into the dinosaur
inline constexpr const char* HOOP = "Hoop";
inline constexpr const char* DEATH = "Death";
inline constexpr const char* WIN = "Win";
inline constexpr const char* LOSE = "Lose";
inline constexpr const char* CLICK = "Click";  // any interface button
inline constexpr const char* WALL_BREAK = "WallBreak";

/// Playback pitch of the `step`th note up a major pentatonic scale from the clip's own note,
/// over a little more than an octave and round again: a run of paintings plays a tune.
float ScalePitch(int step);
}  // namespace sounds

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

  /// The music source, when the content has one; it starts with the scene.
  platform::Ref<platform::AudioSource> audioSourceMusics;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  void OnStart() override;

  void PlayEffect(const std::string& song, float volume = 1, float pitch = 1, const std::string& key = "",
                  float delta = 0);
  void PlayEffect(const std::string& song, const SoundEffectSetup& setup);
  /// Resumes (or first starts) the music when the player's music setting is on, pauses it
  /// otherwise.
  void CheckStartStopMusic();
  /// Around an advert: pause whatever music plays; resume only where music is allowed.
  void PauseMusic();
  void ResumeMusic();

  platform::Ref<SoundResourcesManager> rc() const { return _rc; }

 private:
  bool MusicAllowed() const;
  static void StartOrResume(platform::AudioSource& music);

  std::map<std::string, SoundElement> _effects;
  platform::Ref<SoundResourcesManager> _rc;
};

/// Plays an effect through the services root's sound manager; nothing without one.
void PlayEffect(const platform::Ref<KVManager>& root, const std::string& song, float volume = 1,
                float pitch = 1, const std::string& key = "", float delta = 0);

}  // namespace game
