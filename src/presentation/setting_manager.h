#pragma once
// SettingManager: the settings panel, an overlay opened from the home menu. The player switches
// sound effects, music and vibration, cycles the interface language, opens the data-privacy
// screen and reads the version line. It stores nothing itself: every switch lives in
// KVDataManager, reached through the services root like every other service.
//
// Beside the publisher's switches the panel holds the game's own "reduce motion" switch, always
// offered. Every switch also says its state in words (the `t...State` labels read "ON" or "OFF"
// in the current language), so that the tint is never the only sign.
//
// Lifecycle: the panel starts hidden under the services root. Its first opening runs OnCreate
// (which buttons exist, the version line) and, on the next frame, OnStart (the language button
// and every binding); later openings only reactivate it.

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "publisher/settings_panel.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace game {

class I18nText;
class KVManager;

class SettingManager : public SettingsPanel {
 public:
  static constexpr const char* kTypeName = "SettingManager";
  /// Tints of a switch button that is on and off.
  static inline const platform::Color COLOR_ON{1.0f, 1.0f, 1.0f, 1.0f};
  static inline const platform::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1.0f};
  /// Game-clock seconds within which a second press on the version line opens the debugger.
  static constexpr double DEBUGGER_DOUBLE_PRESS = 0.3;
  /// Language-table keys of a switch's state label.
  static constexpr const char* KEY_ON = "ON";
  static constexpr const char* KEY_OFF = "OFF";

  platform::Ref<platform::Button> bClose;
  platform::Ref<platform::Button> bDataPrivacy;
  platform::Ref<platform::Button> bSoundEffect;
  platform::Ref<platform::Button> bSoundMusic;
  platform::Ref<platform::Button> bVibration;
  platform::Ref<platform::Button> bReduceMotion;
  platform::Ref<platform::Button> bGhosts;
  /// The state labels of the five switches; each shows the text of "ON" or "OFF".
  platform::Ref<I18nText> tSoundEffectState;
  platform::Ref<I18nText> tSoundMusicState;
  platform::Ref<I18nText> tVibrationState;
  platform::Ref<I18nText> tReduceMotionState;
  platform::Ref<I18nText> tGhostsState;
  /// The group of the switch and language buttons; hidden when none of them is shown.
  platform::Ref<platform::SceneObject> panelBts;
  /// The panel's content root; kept for the content, the panel's operations do not use it.
  platform::Ref<platform::SceneObject> content;
  /// The language row: a tap anywhere on it goes to the next language. Shown only with two
  /// languages or more.
  platform::Ref<platform::Button> bLang;
  /// The current language's flag and its own name ("Русский") on the language row. Without a
  /// flag image the row's button shows the flag itself.
  platform::Ref<platform::Image> iLangFlag;
  platform::Ref<platform::Text> tLangName;
  platform::Ref<platform::Text> tVersion;
  /// The version line's button: a quick double press opens the advert debugger screen.
  platform::Ref<platform::Button> bVersion;

  void Reflect(platform::FieldVisitor& v) override;

  /// Opens the panel (the home menu's settings button).
  void Show();
  /// Repaints the switches of the features the configuration has (and the reduce-motion switch)
  /// from the stored settings: tint and state label.
  void UpdateIHM();

  /// Whether the panel was open when this frame began. A back press belongs to what the player
  /// saw: one in the frame a tap closed the panel was still meant for the panel.
  bool OpenAtFrameStart() const;
  /// Whether the panel opened during this frame (a tap on the home screen's settings button).
  bool OpenedThisFrame() const;

  /// The panel closes, and each switch it holds says its state in words.
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnVersionPressed();

  double _versionLastClick = 0;
  // Frame numbers of the last opening and closing; -1 before the first.
  long _openedFrame = -1;
  long _closedFrame = -1;
};

}  // namespace game
