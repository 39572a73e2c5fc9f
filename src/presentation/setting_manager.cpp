/*
 * Runs the settings panel: it decides which rows are shown, wires their buttons and keeps each
 * switch's tint and word in step with the stored setting. OnCreate applies the configuration and
 * fills in the version line; OnStart then adds the language row if there is a choice, closes up
 * the rows and binds the remaining buttons. A press on a switch changes the stored value through
 * the data manager, and UpdateIHM reads the values back, so the panel holds no copy of them. The
 * frames of opening and closing are kept for questions about the panel's state within a frame.
 */
#include "presentation/setting_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "publisher/ab_testing_manager.h"
#include "publisher/ads_manager.h"
#include "publisher/i18n_manager.h"
#include "publisher/i18n_text.h"
#include "publisher/kv_config.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "publisher/vibration_manager.h"

namespace game {

namespace {

void SetShown(const platform::Ref<platform::Button>& b, bool shown) {
  if (platform::Button* button = b.Get()) button->sceneObject().SetActive(shown);
}

// Reads the object's own flag, not whether its parents are active, so the answer holds while the
// panel or group is hidden. An unset button counts as not shown.
bool Shown(const platform::Ref<platform::Button>& b) {
  const platform::Button* button = b.Get();
  return button && button->sceneObject().activeSelf();
}

void Bind(const platform::Ref<platform::Button>& b, const platform::Component& owner,
          std::function<void()> fn) {
  if (platform::Button* button = b.Get()) button->onClick.AddListener(owner, std::move(fn));
}

// The rows of the features the build has close up, centred where the authored rows stood: a
// switch the configuration leaves out (vibration without a haptics back end) leaves no hole.
// The slots are the rows' authored heights, highest first; the shown rows keep their order.
void CloseUpRows(platform::SceneObject& group) {
  // Meant to run once for a panel: the slots are read from where the rows stand now, so a second
  // pass over moved rows would squeeze them together.
  std::vector<platform::RectTransform*> rows;
  for (platform::Transform* child : group.transform().children())
    if (auto* rect = dynamic_cast<platform::RectTransform*>(child)) rows.push_back(rect);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const platform::RectTransform* a, const platform::RectTransform* b) {
                     return a->anchoredPosition().y > b->anchoredPosition().y;
                   });
  std::vector<float> slots;
  std::vector<platform::RectTransform*> shown;
  for (platform::RectTransform* row : rows) {
    slots.push_back(row->anchoredPosition().y);
    if (row->sceneObject().activeSelf()) shown.push_back(row);
  }
  // With nothing shown, the index shown.size() - 1 below would wrap round; with everything shown,
  // the rows are in place already.
  if (shown.empty() || shown.size() == rows.size()) return;
  // Rows at 200, 100, 0 and -100 have their middle at 50. With one hidden, the top three slots
  // have theirs at 100, so the shift is -50 and the shown rows land at 150, 50 and -50.
  const float shift = (slots.front() + slots.back()) / 2 - (slots.front() + slots[shown.size() - 1]) / 2;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    platform::Vec2 at = shown[i]->anchoredPosition();
    at.y = slots[i] + shift;
    shown[i]->SetAnchoredPosition(at);
  }
}

void ShowLanguage(const SettingManager& panel, I18nManager& i18n) {
  // Without a flag image of its own, the panel puts the flag on the language button's picture,
  // provided that is an Image.
  platform::Image* flag = panel.iLangFlag.Get();
  if (!flag)
    if (platform::Button* button = panel.bLang.Get()) flag = dynamic_cast<platform::Image*>(button->image());
  if (flag) flag->sprite = i18n.GetCurrentStrite();
  if (platform::Text* name = panel.tLangName.Get()) name->text = i18n.CurrentLanguageName();
}

}  // namespace

void SettingManager::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "bClose", bClose);
  Field(v, "bDataPrivacy", bDataPrivacy);
  Field(v, "bSoundEffect", bSoundEffect);
  Field(v, "bSoundMusic", bSoundMusic);
  Field(v, "bVibration", bVibration);
  Field(v, "bReduceMotion", bReduceMotion);
  Field(v, "bGhosts", bGhosts);
  Field(v, "tSoundEffectState", tSoundEffectState);
  Field(v, "tSoundMusicState", tSoundMusicState);
  Field(v, "tVibrationState", tVibrationState);
  Field(v, "tReduceMotionState", tReduceMotionState);
  Field(v, "tGhostsState", tGhostsState);
  Field(v, "panelBts", panelBts);
  Field(v, "content", content);
  Field(v, "bLang", bLang);
  Field(v, "iLangFlag", iLangFlag);
  Field(v, "tLangName", tLangName);
  Field(v, "tVersion", tVersion);
  Field(v, "bVersion", bVersion);
}

void SettingManager::CheckContent(platform::ContentChecks& checks) const {
  if (!bClose) checks.Error("bClose", "not set: the panel could not be closed");
  const struct {
    const char* field;
    bool button;
    bool label;
  } switches[] = {{"tSoundEffectState", bool(bSoundEffect), bool(tSoundEffectState)},
                  {"tSoundMusicState", bool(bSoundMusic), bool(tSoundMusicState)},
                  {"tVibrationState", bool(bVibration), bool(tVibrationState)},
                  {"tReduceMotionState", bool(bReduceMotion), bool(tReduceMotionState)},
                  {"tGhostsState", bool(bGhosts), bool(tGhostsState)}};
  // A missing label is an error just where the button is set, since a panel without that switch
  // has no state to show.
  for (const auto& s : switches)
    if (s.button && !s.label)
      checks.Error(s.field, "not set: the switch would show its state by its tint alone");
}

void SettingManager::Show() {
  sceneObject().SetActive(true);
}

void SettingManager::OnEnable() {
  _openedFrame = platform::Time::frameCount();
}

void SettingManager::OnDisable() {
  _closedFrame = platform::Time::frameCount();
}

bool SettingManager::OpenedThisFrame() const {
  return _openedFrame == platform::Time::frameCount() && sceneObject().activeInHierarchy();
}

// Example: opened in frame 10 and closed in frame 20, it answers true in frame 20 and false in 21.
// Opened in frame 20 and left open, it answers false there and true from 21.
bool SettingManager::OpenAtFrameStart() const {
  const long now = platform::Time::frameCount();
  if (sceneObject().activeInHierarchy()) return _openedFrame != now;
  // Closed during this frame after it had been open before it.
  return _closedFrame == now && _openedFrame != now;
}

void SettingManager::OnCreate() {
  BaseManager::OnCreate();
  KVManager* root = kvManager().Get();
  // Stands in when there is no services root, and has to live as long as the reference below.
  const KVConfig defaults;
  const KVConfig& config = root ? root->config() : defaults;
  SetShown(bSoundEffect, config.SoundEffect);
  SetShown(bSoundMusic, config.SoundMusic);
  SetShown(bVibration, config.Vibration);
  SetShown(bLang, false);
  if (platform::Text* version = tVersion.Get()) {
    std::string line = "v" + scene().System<platform::Services>().device().ApplicationVersion() + "  sdk" +
                       KVConfig::VERSION;
    ABTestingManager* ab = root ? root->abTestingManager.Get() : nullptr;
    // The sample is added in brackets when there is one: vX  sdkY (Z).
    if (const std::string sample = ab ? ab->GetPlayerSample() : ""; !sample.empty())
      line += " (" + sample + ")";
    version->text = line;
  }
  Bind(bVersion, *this, [this] { OnVersionPressed(); });
}

void SettingManager::OnStart() {
  KVManager* root = kvManager().Get();
  I18nManager* i18n = root ? root->i18nManager.Get() : nullptr;
  I18nResourcesManager* tables = i18n ? i18n->i18NResourcesManager.Get() : nullptr;
  // With a single language there is nothing to switch to, so the row stays hidden and unbound.
  if (tables && tables->Codes().size() >= 2) {
    SetShown(bLang, true);
    ShowLanguage(*this, *i18n);
    // Captures a reference object and looks it up at each press, so a language manager that has
    // gone by then is skipped.
    Bind(bLang, *this, [this, i18n = platform::Ref<I18nManager>(i18n)] {
      if (I18nManager* m = i18n.Get()) {
        m->NextLanguages();
        ShowLanguage(*this, *m);
      }
    });
  }
  if (platform::SceneObject* group = panelBts.Get()) {
    // Comes after the language row is settled, as both this test and CloseUpRows go by which rows
    // are active.
    group->SetActive(Shown(bSoundEffect) || Shown(bSoundMusic) || Shown(bVibration) || Shown(bLang) ||
                     Shown(bReduceMotion) || Shown(bGhosts));
    CloseUpRows(*group);
  }
  Bind(bClose, *this, [this] { sceneObject().SetActive(false); });
  Bind(bDataPrivacy, *this, [this] {
    if (AdsManager* ads = kvManager() ? kvManager()->adsManager.Get() : nullptr) ads->DisplayGDPR();
  });
  Bind(bSoundEffect, *this, [this] {
    if (KVDataManager* data = kvManager() ? kvManager()->dataManager.Get() : nullptr)
      data->ToggleSoundEffect();
    UpdateIHM();
  });
  Bind(bSoundMusic, *this, [this] {
    KVManager* r = kvManager().Get();
    if (KVDataManager* data = r ? r->dataManager.Get() : nullptr) data->ToggleSoundMusic();
    // After the toggle, so that the check works from the new setting.
    if (SoundManager* sound = r ? r->soundManager.Get() : nullptr) sound->CheckStartStopMusic();
    UpdateIHM();
  });
  Bind(bVibration, *this, [this] {
    KVManager* r = kvManager().Get();
    if (KVDataManager* data = r ? r->dataManager.Get() : nullptr) data->ToggleVibration();
    // After the toggle, and haptics obey the stored switch: switching on gives one light pulse.
    if (VibrationManager* vibration = r ? r->vibrationManager.Get() : nullptr)
      vibration->LightImpact(0.03f, "");
    UpdateIHM();
  });
  Bind(bReduceMotion, *this, [this] {
    if (KVDataManager* data = kvManager() ? kvManager()->dataManager.Get() : nullptr)
      data->ToggleReduceMotion();
    UpdateIHM();
  });
  Bind(bGhosts, *this, [this] {
    if (KVDataManager* data = kvManager() ? kvManager()->dataManager.Get() : nullptr) data->ToggleGhosts();
    UpdateIHM();
  });
  UpdateIHM();
}

void SettingManager::UpdateIHM() {
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  // Without a data manager the rows keep the look they have; past this line root is known to be
  // set too.
  if (!data) return;
  const KVConfig& config = root->config();
  const struct {
    bool feature;
    const platform::Ref<platform::Button>& button;
    const platform::Ref<I18nText>& state;
    bool on;
  } switches[] = {{config.SoundEffect, bSoundEffect, tSoundEffectState, data->GetSoundEffect()},
                  {config.SoundMusic, bSoundMusic, tSoundMusicState, data->GetSoundMusic()},
                  {config.Vibration, bVibration, tVibrationState, data->GetVibration()},
                  {true, bReduceMotion, tReduceMotionState, data->GetReduceMotion()},
                  {true, bGhosts, tGhostsState, data->GetGhosts()}};
  for (const auto& s : switches) {
    // A feature the configuration leaves out has its button hidden already; reduced motion and
    // ghosts have no such setting, hence the fixed true.
    if (!s.feature) continue;
    platform::Button* button = s.button.Get();
    if (platform::Graphic* image = button ? button->image() : nullptr)
      image->color = s.on ? COLOR_ON : COLOR_OFF;
    if (I18nText* label = s.state.Get()) {
      // The key has to change before RefreshText, or the old word would be shown again.
      label->key = s.on ? KEY_ON : KEY_OFF;
      label->RefreshText();
    }
  }
}

void SettingManager::OnVersionPressed() {
  const double now = platform::Time::time();
  // The advert network offers no debugger screen of its own: the line stands in for it.
  if (now - _versionLastClick < DEBUGGER_DOUBLE_PRESS)
    platform::Log::Line("[SettingManager] debugger screen opened");
  // Stored at every press, so the interval is measured from the last one: three quick presses
  // write two lines.
  _versionLastClick = now;
}

}  // namespace game
