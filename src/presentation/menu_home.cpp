#include "presentation/menu_home.h"

#include "frame/game.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "presentation/menu_game.h"
#include "presentation/menu_step.h"
#include "presentation/setting_manager.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/no_internet_manager.h"
#include "run/joystick.h"

namespace game {

void MenuHome::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bPlay", bPlay);
  Field(v, "bSetting", bSetting);
}

void MenuHome::OnStart() {
  OnMenuPress(bPlay.Get(), *this,
              [this] { InterstitialStep(*this, kTypeName, GoToState(*this, States::Playing)); });
  OnMenuPress(bSetting.Get(), *this, [this] {
    KVManager* root = kvManager().Get();
    if (SettingManager* settings = root ? root->settingManager.Get() : nullptr)
      settings->Show();
    else
      platform::LogLine(
          "[MenuHome] no settings panel under the services root: the settings button opens nothing");
  });
}

void MenuHome::OnUpdate() {
  if (!BackPressed(*this)) return;
  KVManager* root = kvManager().Get();
  SettingManager* settings = root ? root->settingManager.Get() : nullptr;
  // The press goes to what was open when the frame began: a tap on the panel's close button
  // earlier in this frame must not pass it on to the home screen, which would quit.
  if (settings && settings->OpenAtFrameStart()) {
    if (platform::Button* close = settings->bClose.Get();
        close && settings->sceneObject().activeInHierarchy())
      close->Press();
    return;
  }
  // Likewise a tap that opened the panel this frame took the home screen's step already.
  if (settings && settings->OpenedThisFrame()) return;
  platform::LogLine("[MenuHome] back on the home screen: quitting");
  scene().RequestQuit();
}

void MenuHome::OnLateUpdate() {
  // Late updates run only while this menu's object is active, that is while home is on screen.
  KVManager* root = kvManager().Get();
  if (!root) return;
  if (AdsManager* ads = root->adsManager.Get(); ads && ads->IsInterstitialOrRewardedVisible()) return;
  if (NoInternetManager* net = root->noInternetManager.Get()) net->CheckInternet();
}

void MenuHome::Display() {
  AMenu::Display();
  Game* g = game().Get();
  MenuGame* menu = g ? MenuAs<MenuGame>(g->menuGame) : nullptr;
  if (Joystick* stick = menu ? menu->joystick.Get() : nullptr) stick->sceneObject().SetActive(false);
}

void MenuHome::Hide() {
  AMenu::Hide();
  KVManager* root = kvManager().Get();
  SettingManager* settings = root ? root->settingManager.Get() : nullptr;
  if (settings && settings->sceneObject().activeSelf()) settings->sceneObject().SetActive(false);
  // The no-connection notice is kept up to date only here; over a level it would lie on the
  // colour bar and say nothing the player needs there.
  NoInternetManager* net = root ? root->noInternetManager.Get() : nullptr;
  if (platform::SceneObject* notice = net ? net->canvas.Get() : nullptr) notice->SetActive(false);
}

}  // namespace game
