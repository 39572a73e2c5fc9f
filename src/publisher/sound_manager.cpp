/*
 * Plays sound effects on request and keeps one music source running or paused. Creation loads the
 * clips into a component on the same object and hooks the button clicks, so it must run before any
 * effect is requested. A request passes the switches, the clip lookup and the throttle, in that
 * order, before it reaches an audio source, which stays in _effects for later requests with the
 * same name and key. Starting and resuming music share one helper, so a paused track goes on from
 * where it stopped.
 */
#include "publisher/sound_manager.h"

#include <cmath>
#include <iterator>

#include "platform/content/content_checks.h"
#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"

namespace game {

namespace {
constexpr float CLICK_REPEAT = 0.05f;
}  // namespace

float sounds::ScalePitch(int step) {
  static constexpr int SEMITONES[] = {0, 2, 4, 7, 9, 12, 14, 16};
  constexpr int COUNT = static_cast<int>(std::size(SEMITONES));
  // The second modulo brings negative steps into range, since % keeps the sign in C++. Step 9
  // wraps to index 1, 2 semitones, a pitch of about 1.12; step -1 becomes index 7, 16 semitones,
  // about 2.52.
  const int at = ((step % COUNT) + COUNT) % COUNT;
  return std::exp2(static_cast<float>(SEMITONES[at]) / 12.0f);
}

void SoundResourcesManager::LoadClips() {
  _effectClips = LoadDictionary<platform::AudioClip>(EFFECTS_PATH);
  _musicClips = LoadDictionary<platform::AudioClip>(MUSICS_PATH);
}

std::shared_ptr<platform::AudioClip> SoundResourcesManager::Effect(const std::string& name) const {
  // A lookup with find leaves the map unchanged for an unknown name; the null it returns is what
  // PlayEffect reports as not found.
  auto it = _effectClips.find(name);
  return it == _effectClips.end() ? nullptr : it->second;
}

std::shared_ptr<platform::AudioClip> SoundResourcesManager::Music(const std::string& name) const {
  auto it = _musicClips.find(name);
  return it == _musicClips.end() ? nullptr : it->second;
}

void SoundManager::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "audioSourceMusics", audioSourceMusics);
}

void SoundManager::CheckContent(platform::ContentChecks& checks) const {
  if (!audioSourceMusics) checks.Error("audioSourceMusics", "not set: no music plays");
}

void SoundManager::OnCreate() {
  BaseManager::OnCreate();
  // A clip component already on the object is reused, and one is added only when there is none.
  SoundResourcesManager* rc = sceneObject().GetComponent<SoundResourcesManager>();
  if (!rc) rc = sceneObject().AddComponent<SoundResourcesManager>();
  rc->LoadClips();
  _rc = rc;
  // A short throttle: a double tap on a button clicks once.
  scene().System<platform::ButtonClicks>().onClick.AddListener(
      *this, [this](platform::Button&) { PlayEffect(sounds::CLICK, 1, 1, "", CLICK_REPEAT); });
}

void SoundManager::OnStart() {
  platform::AudioSource* music = audioSourceMusics.Get();
  if (music && MusicAllowed()) StartOrResume(*music);
}

void SoundManager::StartOrResume(platform::AudioSource& music) {
  if (music.isPlaying()) return;
  // UnPause comes first because Play would restart a paused track from its beginning. Music that
  // was never started is still silent after it, and only then is Play needed.
  music.UnPause();
  if (!music.isPlaying()) music.Play();
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
  SoundEffectSetup setup;
  setup.delta = delta;
  setup.key = key;
  setup.volume = volume;
  setup.pitch = pitch;
  PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  // A missing root or settings store counts as sound off, so the request ends silently before any
  // clip is looked up.
  if (!root || !root->config().SoundEffect || !data || !data->GetSoundEffect()) return;
  SoundResourcesManager* rc = _rc.Get();
  STRANDSAUR_ASSERT(rc, "SoundManager: an effect is played before its creation hook found its clips");
  std::shared_ptr<platform::AudioClip> clip = rc ? rc->Effect(song) : nullptr;
  if (!clip) {
    platform::LogLine("[SOUNDMANAGER] EFFECT NOT FOUND ", song);
    return;
  }
  const double now = platform::Time::time();
  // Name and key together pick the source and its throttle: "Paint" with key "2" is stored as
  // "Paint2", apart from plain "Paint". The first request creates an entry without a source.
  SoundElement& element = _effects[song + setup.key];
  // With a delta of 0.05, a play at 10.00 drops requests until 10.05. A delta of 0 drops none,
  // since the stored time is then not later than now.
  if (element.audioSource && element.time > now) return;
  if (!element.audioSource) {
    platform::SceneObject* o = scene().CreateObject("AudioSourceEffects-" + song, &transform());
    auto* source = o->AddComponent<platform::AudioSource>();
    // The source must sound only through the calls below, not by itself when it is created.
    source->playOnAwake = false;
    element.audioSource = source;
  }
  platform::AudioSource& source = *element.audioSource;
  element.time = now + setup.delta;
  source.volume = setup.volume;
  source.pitch = setup.pitch;
  // The false keeps the source's local values on reparenting, and the zero position then puts it
  // at the parent's origin.
  if (platform::Transform* parent = setup.spacialParent.Get()) {
    source.transform().SetParent(parent, false);
    source.transform().SetLocalPosition({0, 0, 0});
    source.maxDistance = setup.spacialMaxDistance;
    source.spatialBlend = 1;
    source.rolloffMode = platform::AudioRolloffMode::Linear;
  }
  // A loop needs the clip on the source itself, while a one-shot is handed its clip and can
  // overlap an earlier one still sounding.
  if (setup.loop) {
    source.clip = clip;
    source.loop = true;
    source.Play();
  } else {
    source.PlayOneShot(clip);
  }
}

bool SoundManager::MusicAllowed() const {
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  // The root is tested before config() is called on it, so the order of these conditions matters.
  return root && root->config().SoundMusic && data && data->GetSoundMusic();
}

void SoundManager::CheckStartStopMusic() {
  platform::AudioSource* music = audioSourceMusics.Get();
  if (!music) return;
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  if (data && data->GetSoundMusic())
    StartOrResume(*music);
  else
    music->Pause();
}

void SoundManager::PauseMusic() {
  if (platform::AudioSource* music = audioSourceMusics.Get()) music->Pause();
}

void SoundManager::ResumeMusic() {
  platform::AudioSource* music = audioSourceMusics.Get();
  if (music && MusicAllowed()) StartOrResume(*music);
}

void PlayEffect(const platform::Ref<KVManager>& root, const std::string& song, float volume, float pitch,
                const std::string& key, float delta) {
  KVManager* services = root.Get();
  if (SoundManager* sound = services ? services->soundManager.Get() : nullptr)
    sound->PlayEffect(song, volume, pitch, key, delta);
}

}  // namespace game
